#pragma once

#include <juce_core/juce_core.h>

/** A plain http or https address with a host, made only of the characters of URLs (RFC 3986) without
    those that are special inside a double-quoted shell word ($, `, ", \), which a web address never
    needs. Anything else (a file path, another scheme) would make JUCE or the system read or run
    something other than a web page. */
bool isPlainWebAddress (const juce::String& address);

/** Where a redirect answered by `current` leads, given its Location header; empty when the redirect may
    not be followed. `location` may be a whole address or a path on the same server ("/..."). The target
    must be a plain web address, and an https endpoint is never left for plain http: once the check
    starts out encrypted, no answer on the way may downgrade it. */
juce::String redirectTarget (const juce::String& endpoint, const juce::String& current,
                             const juce::String& location);
