#pragma once

#include <juce_core/juce_core.h>

/** Writes the data to a hidden temporary file beside the target and moves it over the target only
    when every byte was written and flushed, so a failed write leaves an existing target untouched.
    (juce::File::replaceWithData does not check the write and can replace a file with a partial one.)
    A failure carries the reason in words a user can act on (the system's own, where it gave one). */
juce::Result replaceFileContentSafely (const juce::File& target, const juce::MemoryBlock& data);
