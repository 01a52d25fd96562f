#pragma once

#include <juce_core/juce_core.h>

/** A plain http or https address with a host, made only of the characters of URLs (RFC 3986) without
    those that are special inside a double-quoted shell word ($, `, ", \), which a web address never
    needs. Anything else (a file path, another scheme) would make JUCE or the system read or run
    something other than a web page. */
bool isPlainWebAddress (const juce::String& address);

/** Where a redirect answered by `current` leads, given its Location header; empty when the redirect may
    not be followed. `location` may be a whole address or a path on the same server ("/..."). The target
    must be a plain web address on the endpoint's own host (any port), and an https endpoint is never
    left for plain http: no answer on the way may send the check to a name it would have to look up
    anew, nor downgrade it once it started out encrypted. */
juce::String redirectTarget (const juce::String& endpoint, const juce::String& current,
                             const juce::String& location);
