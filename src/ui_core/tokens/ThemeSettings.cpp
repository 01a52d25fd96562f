/*
 * Keeps the single theme record, clamping every value on the way in and counting each change.
 */
#include "ui_core/tokens/ThemeSettings.h"

#include <algorithm>

namespace ui_core
{
ThemeSettings& ThemeSettings::get()
{
    static ThemeSettings instance;
    return instance;
}

void ThemeSettings::set (float primaryHue, float secondaryHue, float primarySaturationScale,
                         float secondarySaturationScale, bool glowEnabled, float glowIntensity)
{
    current.primaryHue = std::clamp (primaryHue, 0.0f, 1.0f);
    current.secondaryHue = std::clamp (secondaryHue, 0.0f, 1.0f);
    current.primarySaturationScale = std::clamp (primarySaturationScale, 0.25f, 2.0f);
    current.secondarySaturationScale = std::clamp (secondarySaturationScale, 0.25f, 2.0f);
    current.glowEnabled = glowEnabled;
    current.glowIntensity = std::clamp (glowIntensity, 0.0f, 1.0f);
    // Incremented on every call, even when the clamped values are unchanged, so each call makes
    // every token set rebuild on its next use; for example, a hue of 1.2 is stored as 1.0.
    generationCounter.fetch_add (1);
}

void ThemeSettings::set (const Values& newValues)
{
    set (newValues.primaryHue, newValues.secondaryHue, newValues.primarySaturationScale,
         newValues.secondarySaturationScale, newValues.glowEnabled, newValues.glowIntensity);
}
} // namespace ui_core
