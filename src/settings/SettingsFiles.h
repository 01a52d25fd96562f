#pragma once

#include "settings/VendorFolders.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** The per-user settings files. Every use opens the file (reading it), reads or writes and closes it
    again, so each read sees what any instance wrote last. The folder parameter exists so that tests
    can work in a temporary folder; the plug-in always uses the default. */
juce::File defaultSettingsFolder();

std::unique_ptr<juce::PropertiesFile> openArtistSettings (const juce::File& folder = defaultSettingsFolder());
std::unique_ptr<juce::PropertiesFile> openThemeSettings (const juce::File& folder = defaultSettingsFolder());
