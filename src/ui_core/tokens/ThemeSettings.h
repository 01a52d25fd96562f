#pragma once

#include <atomic>
#include <cstdint>

namespace ui_core
{
/** The user's colour theme: two hues, two saturation scales and the plot's glow.

    One process-wide record shared by every editor. Every change bumps the generation, which lets the
    token sets notice that they must be recomputed.
*/
class ThemeSettings
{
public:
    struct Values
    {
        float primaryHue = 0.011f;
        float secondaryHue = 0.086f;
        float primarySaturationScale = 1.0f;
        float secondarySaturationScale = 1.0f;
        bool glowEnabled = true;
        float glowIntensity = 0.716f;

        bool operator== (const Values&) const = default;
    };

    /** The process-wide theme. */
    static ThemeSettings& get();

    /** Clamps and stores all six values, then increments the generation. */
    void set (float primaryHue, float secondaryHue, float primarySaturationScale,
              float secondarySaturationScale, bool glowEnabled, float glowIntensity);
    void set (const Values& newValues);

    /** Message thread: the current values. */
    const Values& values() const noexcept { return current; }

    int32_t generation() const noexcept { return generationCounter.load(); }

private:
    Values current;
    std::atomic<int32_t> generationCounter{0};
};
} // namespace ui_core
