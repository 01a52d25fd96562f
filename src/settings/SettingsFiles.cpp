/*
 * Opens per-user settings as XML properties files inside a given folder, each named after its
 * kind; the artist and theme openers differ only in that name.
 */
#include "SettingsFiles.h"

namespace
{
std::unique_ptr<juce::PropertiesFile> openSettings (const juce::File& folder, const juce::String& name)
{
    juce::PropertiesFile::Options options;
    options.applicationName = name;
    options.filenameSuffix = ".xml";
    options.folderName = "Vantorel";
    options.osxLibrarySubFolder = {};
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // Changes that are not saved explicitly are written 3000 ms after the last change while the
    // object lives.
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;

    // The file is named explicitly: JUCE's own default would be a bare folder in the home directory on Linux.
    const auto file =
        folder == juce::File() ? juce::File() : folder.getChildFile (name + options.filenameSuffix);
    // An empty folder gives an empty file, which happens when the platform names no
    // application-data folder.
    return std::make_unique<juce::PropertiesFile> (file, options);
}
} // namespace

juce::File defaultSettingsFolder()
{
    return userVendorFolder();
}

std::unique_ptr<juce::PropertiesFile> openArtistSettings (const juce::File& folder)
{
    return openSettings (folder, "artist-settings");
}

std::unique_ptr<juce::PropertiesFile> openThemeSettings (const juce::File& folder)
{
    return openSettings (folder, "theme-settings");
}
