#pragma once

#include <juce_core/juce_core.h>

/** How many threads of this process run under the given name. A thread started by a named thread takes
    its name, so threads that a library starts for a request count with the request's own. */
int threadsNamed (const juce::String& name);

/** Waits until no thread of this process runs under the given name, at most the given time; true when
    none does. */
bool waitUntilNoThreadNamed (const juce::String& name, int timeoutMs);
