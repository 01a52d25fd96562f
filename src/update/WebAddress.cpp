#include "update/WebAddress.h"

namespace
{
bool isHttps (const juce::String& address)
{
    return address.startsWithIgnoreCase ("https://");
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

    if (! isPlainWebAddress (target) || (isHttps (endpoint) && ! isHttps (target)))
        return {};

    return target;
}
