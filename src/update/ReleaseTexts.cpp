/*
 * Keeps release texts sent by a server to what the window should show: a version must be short and
 * plain, and a change becomes one bounded line.
 */
#include "update/ReleaseTexts.h"

namespace release_texts
{
bool isVersionText (const juce::String& text)
{
    return text.isNotEmpty() && text.length() <= maxVersionLength &&
           text.containsOnly ("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.+-");
}

juce::String changeLine (const juce::String& change)
{
    const int lineEnd = change.indexOfAnyOf ("\r\n");
    const auto line = (lineEnd < 0 ? change : change.substring (0, lineEnd)).trim();

    if (line.length() <= maxChangeLength)
        return line;

    // The trimmed space before the cut keeps the ellipsis directly after a character.
    return line.substring (0, maxChangeLength).trimEnd() + juce::String::fromUTF8 ("\xe2\x80\xa6");
}
} // namespace release_texts
