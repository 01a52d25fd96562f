/*
 * Loads and saves the six theme values in the theme settings file, and each missing key falls back
 * to the Values default. Loading also honours the older single saturation key, which seeds both
 * the primary and the secondary scale when their own keys are absent. Saving writes only the newer
 * keys.
 */
#include "ThemeSettingsFile.h"

namespace
{
const char* const primaryHueKey = "primaryHue";
const char* const secondaryHueKey = "secondaryHue";
const char* const legacySaturationScaleKey = "saturationScale"; // older single key, read only
const char* const primarySaturationScaleKey = "primarySaturationScale";
const char* const secondarySaturationScaleKey = "secondarySaturationScale";
const char* const glowEnabledKey = "glowEnabled";
const char* const glowIntensityKey = "glowIntensity";
} // namespace

ui_core::ThemeSettings::Values loadThemeSettings (const juce::File& folder)
{
    const ui_core::ThemeSettings::Values defaults;
    const auto settings = openThemeSettings (folder);
    // Values are stored as doubles and narrowed to float when read.
    const auto read = [&] (const char* key, double fallback)
    { return (float) settings->getDoubleValue (key, fallback); };

    // For example, a file holding only saturationScale = 0.8 loads both scales as 0.8; with
    // neither key present, both take the default primary scale, even the secondary one.
    const auto saturationScale =
        settings->getDoubleValue (legacySaturationScaleKey, defaults.primarySaturationScale);

    ui_core::ThemeSettings::Values values;
    values.primaryHue = read (primaryHueKey, defaults.primaryHue);
    values.secondaryHue = read (secondaryHueKey, defaults.secondaryHue);
    values.primarySaturationScale = read (primarySaturationScaleKey, saturationScale);
    values.secondarySaturationScale = read (secondarySaturationScaleKey, saturationScale);
    values.glowEnabled = settings->getBoolValue (glowEnabledKey, defaults.glowEnabled);
    values.glowIntensity = read (glowIntensityKey, defaults.glowIntensity);
    return values;
}

void saveThemeSettings (const ui_core::ThemeSettings::Values& values, const juce::File& folder)
{
    auto settings = openThemeSettings (folder);
    settings->setValue (primaryHueKey, (double) values.primaryHue);
    settings->setValue (secondaryHueKey, (double) values.secondaryHue);
    settings->setValue (primarySaturationScaleKey, (double) values.primarySaturationScale);
    settings->setValue (secondarySaturationScaleKey, (double) values.secondarySaturationScale);
    settings->setValue (glowEnabledKey, values.glowEnabled);
    settings->setValue (glowIntensityKey, (double) values.glowIntensity);
    // The legacy key is left in the file, but once the newer keys exist it no longer affects
    // loading.
    settings->saveIfNeeded();
}
