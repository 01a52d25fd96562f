#pragma once

#include "settings/SettingsFiles.h"

/** The artist name written into every preset; empty when none is stored. */
juce::String loadArtistName (const juce::File& folder = defaultSettingsFolder());
void saveArtistName (const juce::String& name, const juce::File& folder = defaultSettingsFolder());

/** Whether the user asked never to be prompted for the artist name again. */
bool loadDoNotAskAgain (const juce::File& folder = defaultSettingsFolder());
void setDoNotAskAgain (const juce::File& folder = defaultSettingsFolder());
