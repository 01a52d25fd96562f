/*
 * Reads and writes the artist name and the do-not-ask-again flag, opening the artist settings file
 * anew on every call.
 */
#include "ArtistSettings.h"

namespace
{
const char* const artistNameKey = "artistName";
const char* const doNotAskAgainKey = "doNotAskAgain";
} // namespace

juce::String loadArtistName (const juce::File& folder)
{
    return openArtistSettings (folder)->getValue (artistNameKey, {});
}

void saveArtistName (const juce::String& name, const juce::File& folder)
{
    auto settings = openArtistSettings (folder);
    settings->setValue (artistNameKey, name);
    settings->saveIfNeeded();
}

bool loadDoNotAskAgain (const juce::File& folder)
{
    // A missing key reads as false, so the prompt is offered until the flag has been set.
    return openArtistSettings (folder)->getBoolValue (doNotAskAgainKey, false);
}

void setDoNotAskAgain (const juce::File& folder)
{
    auto settings = openArtistSettings (folder);
    // Only true is ever written; nothing here clears the flag once it is set.
    settings->setValue (doNotAskAgainKey, true);
    settings->saveIfNeeded();
}
