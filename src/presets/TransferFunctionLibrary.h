#pragma once

#include "presets/PresetFolders.h"

#include <juce_core/juce_core.h>

#include <functional>

/** Knows the preset folders and writes preset files. Message thread only.

    The bytes come from the owner through getPresetData; the library only decides where they go and
    makes sure a failed write never damages an existing file.
*/
class TransferFunctionLibrary
{
public:
    /** Stores the fields and creates the user folder (with its parents) if it does not exist yet. */
    TransferFunctionLibrary (juce::File factoryFolder, juce::File userFolder, juce::String fileExtension,
                             std::function<void (juce::MemoryBlock&)> getPresetData,
                             std::function<void (const juce::String&)> onPresetSaved);

    /** Writes the owner's preset data to the file; a file inside the factory folder goes to the same
        relative place in the user folder instead. False when there was nothing to write or the write
        failed, in which case an existing file is left as it was. */
    bool savePreset (const juce::File& file);

    /** The same write, saying why it failed: the reason names no file, so the caller can put it into
        its own words. */
    juce::Result writePreset (const juce::File& file);

    /** Where a preset chosen as the given file is actually written. */
    juce::File getSaveTarget (const juce::File& file) const;

    const juce::File factoryFolder;
    const juce::File userFolder;
    const juce::String fileExtension; // without a dot
    const std::function<void (juce::MemoryBlock&)> getPresetData;
    const std::function<void (const juce::String&)> onPresetSaved;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransferFunctionLibrary)
};
