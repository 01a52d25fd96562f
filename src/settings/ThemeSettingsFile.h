#pragma once

#include "settings/SettingsFiles.h"
#include "ui_core/tokens/ThemeSettings.h"

/** The stored theme, unclamped (ThemeSettings::set clamps); defaults for every missing key. */
ui_core::ThemeSettings::Values loadThemeSettings (const juce::File& folder = defaultSettingsFolder());

/** Writes all six theme values at once. */
void saveThemeSettings (const ui_core::ThemeSettings::Values& values,
                        const juce::File& folder = defaultSettingsFolder());
