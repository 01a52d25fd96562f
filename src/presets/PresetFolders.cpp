/*
 * Puts both preset folders in a "Transfer Functions" child of the matching vendor folder, keeping
 * an empty vendor folder empty.
 */
#include "PresetFolders.h"

#include "settings/VendorFolders.h"

namespace
{
juce::File presetFolderIn (const juce::File& vendorFolder)
{
    return vendorFolder == juce::File() ? juce::File() : vendorFolder.getChildFile ("Transfer Functions");
}
} // namespace

juce::File defaultFactoryPresetFolder()
{
    return presetFolderIn (commonVendorFolder());
}

juce::File defaultUserPresetFolder()
{
    return presetFolderIn (userVendorFolder());
}
