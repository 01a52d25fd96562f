/*
 * Small pure rules for the preset save: whether to ask for the artist name, which file the preset
 * is written to, and whether to ask before replacing a file there.
 */
#include "editor/dialogs/SaveDecision.h"

bool saveAsksForArtistName (const juce::String& storedName, bool doNotAskAgain)
{
    return storedName.isEmpty() && ! doNotAskAgain;
}

juce::File withPresetExtension (const juce::File& chosen, const juce::String& extension)
{
    return chosen.hasFileExtension (extension) ? chosen : chosen.withFileExtension (extension);
}

bool saveAsksToReplace (const juce::File& chosen, const juce::File& target)
{
    return target != chosen && target.existsAsFile();
}
