#include "update/WebAddress.h"

namespace
{
bool isHttps (const juce::String& address)
{
    return address.startsWithIgnoreCase ("https://");
}

/** The host an address names, in lower case; empty when its authority carries user information, which
    would make the host read differently by different parsers ("https://a.com:1@b.com/" goes to b.com). */
juce::String hostOf (const juce::String& address)
{
    const int authorityStart = address.indexOf ("://") + 3;
    const auto rest = address.substring (authorityStart);
    const int authorityEnd = rest.indexOfAnyOf ("/?#");
    const auto authority = authorityEnd < 0 ? rest : rest.substring (0, authorityEnd);

    if (authority.containsChar ('@'))
        return {};

    const bool bracketed = authority.startsWithChar ('['); // an IPv6 literal, which holds colons
    const auto host = bracketed ? authority.upToFirstOccurrenceOf ("]", true, false)
                                : authority.upToFirstOccurrenceOf (":", false, false);
    return host.toLowerCase();
}

/** The scheme and authority of an address ("https://host:port"), to which a path is appended. */
juce::String originOf (const juce::String& address)
{
    const int authorityStart = address.indexOf ("://") + 3;
    const int pathStart = address.indexOfChar (authorityStart, '/');
    return pathStart < 0 ? address : address.substring (0, pathStart);
}
} // namespace

bool isPlainWebAddress (const juce::String& address)
{
    const bool webScheme = address.startsWithIgnoreCase ("http://") || isHttps (address);
    return webScheme &&
           address.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                 "-._~:/?#[]@!&'()*+,;=%") &&
           juce::URL (address).getDomain().isNotEmpty();
}

juce::String redirectTarget (const juce::String& endpoint, const juce::String& current,
                             const juce::String& location)
{
    const auto trimmed = location.trim();
    const bool pathOnSameServer = trimmed.startsWithChar ('/') && ! trimmed.startsWith ("//");
    const auto target = pathOnSameServer ? originOf (current) + trimmed : trimmed;

    const auto host = hostOf (target);
    const bool sameHost = host.isNotEmpty() && host == hostOf (endpoint);

    if (! isPlainWebAddress (target) || ! sameHost || (isHttps (endpoint) && ! isHttps (target)))
        return {};

    return target;
}
