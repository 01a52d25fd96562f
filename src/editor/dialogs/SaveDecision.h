#pragma once

#include <juce_core/juce_core.h>

/** Whether a save first asks for the artist name: only while no name is stored and the user has not
    asked never to be asked again. */
bool saveAsksForArtistName (const juce::String& storedName, bool doNotAskAgain);

/** The file a preset chosen as `chosen` is written to: the chosen file when it already has the preset
    extension (given without a dot), otherwise the same name with its extension replaced by it. */
juce::File withPresetExtension (const juce::File& chosen, const juce::String& extension);
