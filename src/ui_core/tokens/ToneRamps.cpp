/*
 * Turns a ramp step into an opaque colour. The step picks a saturation multiplier and a brightness
 * from a fixed table, and the theme supplies the hue and a scale that multiplies the saturation.
 * The theme is read on each call, so a tone reflects a change only when it is called again.
 * Neutral tones use the primary hue with small multipliers.
 */
#include "ui_core/tokens/ToneRamps.h"

#include "ui_core/tokens/ThemeSettings.h"

#include <algorithm>
#include <array>

namespace ui_core
{
namespace
{
    struct RampStep
    {
        float saturationMultiplier;
        float brightness;
    };

    constexpr std::array<RampStep, 11> primaryRamp{{{0.948f, 0.30f},
                                                    {0.853f, 0.39f},
                                                    {0.785f, 0.48f},
                                                    {0.731f, 0.58f},
                                                    {0.677f, 0.78f},
                                                    {0.650f, 0.88f},
                                                    {0.623f, 0.90f},
                                                    {0.636f, 0.99f},
                                                    {0.636f, 1.00f},
                                                    {0.501f, 0.98f},
                                                    {0.474f, 0.99f}}};

    constexpr std::array<RampStep, 11> secondaryRamp{{{1.0f, 0.30f},
                                                      {1.0f, 0.39f},
                                                      {1.0f, 0.48f},
                                                      {0.964f, 0.58f},
                                                      {0.893f, 0.78f},
                                                      {0.857f, 0.88f},
                                                      {0.822f, 0.90f},
                                                      {0.839f, 0.99f},
                                                      {0.839f, 1.00f},
                                                      {0.661f, 0.98f},
                                                      {0.625f, 0.99f}}};

    constexpr std::array<RampStep, 10> neutralRamp{{{0.027f, 0.07f},
                                                    {0.027f, 0.10f},
                                                    {0.041f, 0.14f},
                                                    {0.041f, 0.18f},
                                                    {0.054f, 0.27f},
                                                    {0.054f, 0.45f},
                                                    {0.041f, 0.64f},
                                                    {0.041f, 0.75f},
                                                    {0.027f, 0.83f},
                                                    {0.027f, 0.94f}}};

    template <size_t size>
    juce::Colour toneFromRamp (const std::array<RampStep, size>& ramp, int step, float hue,
                               float saturationScale)
    {
        // Out-of-range steps clamp to the ends: step -3 gives entry 0 and step 15 gives the last
        // entry.
        const auto& entry = ramp[(size_t) std::clamp (step, 0, (int) size - 1)];
        // The product can exceed 1 because the scale goes up to 2.0: primary step 0 at scale 2.0
        // gives 1.896, which is clamped to 1.0; at scale 1.0, primary step 6 keeps 0.623.
        const auto saturation = std::clamp (saturationScale * entry.saturationMultiplier, 0.0f, 1.0f);
        // Hue, saturation, brightness and alpha constructor; alpha is always 1, so every tone is
        // opaque.
        return juce::Colour (hue, saturation, entry.brightness, 1.0f);
    }
} // namespace

juce::Colour primaryTone (int step)
{
    const auto& theme = ThemeSettings::get().values();
    return toneFromRamp (primaryRamp, step, theme.primaryHue, theme.primarySaturationScale);
}

juce::Colour secondaryTone (int step)
{
    const auto& theme = ThemeSettings::get().values();
    return toneFromRamp (secondaryRamp, step, theme.secondaryHue, theme.secondarySaturationScale);
}

juce::Colour neutralTone (int step)
{
    const auto& theme = ThemeSettings::get().values();
    // Neutral shares the primary hue and scale: at scale 2.0 its largest multiplier, 0.054,
    // becomes 0.108, which is still a faint tint.
    return toneFromRamp (neutralRamp, step, theme.primaryHue, theme.primarySaturationScale);
}
} // namespace ui_core
