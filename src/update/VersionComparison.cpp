#include "update/VersionComparison.h"

#include <limits>

namespace
{
/** The leading integer of a version part: white space skipped, an optional sign, then decimal digits up to
    the first other character; 0 without digits. The text comes from a server, so very long numbers
    saturate instead of overflowing. */
juce::int64 leadingInteger (const juce::String& part)
{
    constexpr auto limit = std::numeric_limits<juce::int64>::max();
    auto p = part.getCharPointer();

    while (p.isWhitespace())
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';

    juce::int64 value = 0;
    for (; p.isDigit(); ++p)
    {
        const auto digit = (juce::int64) (*p - '0');
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }

    return negative ? -value : value;
}

juce::StringArray versionParts (const juce::String& version)
{
    juce::StringArray parts;
    parts.addTokens (version, ".", ""); // keeps empty parts; an empty text has none
    return parts;
}
} // namespace

bool isNewerVersion (const juce::String& candidate, const juce::String& current)
{
    const auto candidateParts = versionParts (candidate);
    const auto currentParts = versionParts (current);
    const int count = juce::jmax (candidateParts.size(), currentParts.size());

    for (int i = 0; i < count; ++i)
    {
        // A missing part reads as the empty text, whose value is 0.
        const auto a = leadingInteger (candidateParts[i]);
        const auto b = leadingInteger (currentParts[i]);

        if (a != b)
            return a > b;
    }

    return false;
}
