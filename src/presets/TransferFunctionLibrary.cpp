/*
 * Decides where a preset goes and writes the owner's bytes there through replaceFileContentSafely.
 * writePreset asks getPresetData for the bytes, lets getSaveTarget move a factory-folder file into
 * the user folder, creates that folder when the target moved, writes, and only then calls
 * onPresetSaved; savePreset reduces the result to a bool.
 */
#include "TransferFunctionLibrary.h"

#include "presets/SafeFileWrite.h"

TransferFunctionLibrary::TransferFunctionLibrary (
    juce::File factoryFolderToUse, juce::File userFolderToUse, juce::String fileExtensionToUse,
    std::function<void (juce::MemoryBlock&)> getPresetDataToUse,
    std::function<void (const juce::String&)> onPresetSavedToUse)
    : factoryFolder (std::move (factoryFolderToUse))
    , userFolder (std::move (userFolderToUse))
    , fileExtension (std::move (fileExtensionToUse))
    , getPresetData (std::move (getPresetDataToUse))
    , onPresetSaved (std::move (onPresetSavedToUse))
{
    // An empty File stands for no user folder, so nothing is created then.
    if (userFolder != juce::File() && ! userFolder.isDirectory())
        userFolder.createDirectory();
}

juce::File TransferFunctionLibrary::getSaveTarget (const juce::File& file) const
{
    // The factory folder is usually not writable for the user; a preset chosen there keeps its place
    // relative to the folder, but in the user's own preset folder.
    if (factoryFolder != juce::File() && userFolder != juce::File() && file.isAChildOf (factoryFolder))
        return userFolder.getChildFile (file.getRelativePathFrom (factoryFolder));

    return file;
}

bool TransferFunctionLibrary::savePreset (const juce::File& file)
{
    return writePreset (file).wasOk();
}

juce::Result TransferFunctionLibrary::writePreset (const juce::File& file)
{
    juce::MemoryBlock data;

    if (getPresetData)
        getPresetData (data);

    // An empty block, also when getPresetData is unset, means nothing to save, and no file is
    // touched.
    if (data.isEmpty())
        return juce::Result::fail ("There is no curve to save");

    const auto target = getSaveTarget (file);

    // A moved target may need folders: factory/bass/a.tfunc becomes user/bass/a.tfunc, whose bass
    // folder may not exist yet.
    if (target != file)
        target.getParentDirectory().createDirectory();

    if (auto written = replaceFileContentSafely (target, data); written.failed())
        return written;

    // Runs only after a successful replace, with the path actually written, which may differ from
    // file.
    if (onPresetSaved)
        onPresetSaved (target.getFullPathName());

    return juce::Result::ok();
}
