#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace ui_core
{
/** A constant description of a text role. */
struct TypeStyle
{
    uint8_t kind;      // 1 for the Nunito roles, 0 for the mono role; informational
    uint8_t family;    // 0 = Space Mono, 1 = Nunito, anything else = Inter Regular
    uint8_t weight;    // 0 = Bold, 1 = Medium, 2 = Regular, 3 = SemiBold
    float size;        // font height before the family's scale factor
    float lineHeight;  // line height before the family's scale factor
    float kerning;     // extra kerning factor
    int32_t upperCase; // nonzero: text in this role is drawn in upper case
};

inline constexpr TypeStyle headingStyle{1, 1, 3, 16.0f, 24.0f, 0.0f, 0}; // Nunito SemiBold
inline constexpr TypeStyle bodyStyle{1, 1, 2, 15.0f, 22.0f, 0.0f, 0};    // Nunito Regular
inline constexpr TypeStyle captionStyle{1, 1, 2, 12.0f, 18.0f, 0.0f, 0}; // Nunito Regular
inline constexpr TypeStyle monoStyle{0, 0, 2, 13.0f, 18.0f, 0.0f, 0};    // Space Mono Regular

/** A text role made concrete: the font and the metrics to lay text out with. */
struct TextStyle
{
    juce::Font font;
    float lineHeight = 0.0f;
    float kerning = 0.0f;
    bool upperCase = false;
};

/** The embedded typeface for a TypeStyle family and weight; unknown combinations give Inter Regular. */
juce::Typeface::Ptr typefaceFor (int family, int weight);

/** The font and metrics of a role; Nunito's sizes are scaled by 1.07 to match the other families. */
TextStyle makeTextStyle (const TypeStyle& role);

/** Inter at the given height; weight 1 = Medium, 2 = SemiBold, 3 = Bold, anything else = Regular. */
juce::Font interFont (int weight, float height);

/** Space Mono Regular at the given height. */
juce::Font monoFont (float height);

/** A font of the given typeface, height and extra kerning factor. */
juce::Font makeFont (juce::Typeface::Ptr typeface, float height, float extraKerning = 0.0f);
} // namespace ui_core
