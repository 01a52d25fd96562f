#pragma once

#include <juce_core/juce_core.h>

/** Whether a save first asks for the artist name: only while no name is stored and the user has not
    asked never to be asked again. */
bool saveAsksForArtistName (const juce::String& storedName, bool doNotAskAgain);

/** The file a preset chosen as `chosen` is written to: the chosen file when it already has the preset
    extension (given without a dot), otherwise the same name with its extension replaced by it. */
juce::File withPresetExtension (const juce::File& chosen, const juce::String& extension);

/** Whether writing a preset chosen as `chosen` to `target` first asks to replace the file there: only
    when a file exists there and it is not the very file the chooser asked about (the extension added
    afterwards, or a preset moved to the user folder, lead elsewhere). */
bool saveAsksToReplace (const juce::File& chosen, const juce::File& target);
