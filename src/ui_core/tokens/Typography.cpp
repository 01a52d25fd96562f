/*
 * Resolves text roles into fonts: a TypeStyle's family and weight codes pick an embedded face,
 * Nunito sizes are scaled up, and the result is packed into a TextStyle.
 */
#include "ui_core/tokens/Typography.h"

#include "ui_core/tokens/EmbeddedTypefaces.h"

namespace ui_core
{
namespace
{
    constexpr float nunitoScale = 1.07f;

    EmbeddedFace faceFor (int family, int weight)
    {
        if (family == 0)
        {
            // Space Mono has only two faces: weight 0 gives Bold and weights 1, 2 and 3 all give
            // Regular; any other weight falls through to Inter Regular.
            if (weight == 0)
                return EmbeddedFace::spaceMonoBold;
            if (weight >= 1 && weight <= 3)
                return EmbeddedFace::spaceMonoRegular;
        }
        else if (family == 1)
        {
            switch (weight)
            {
                case 0:
                    return EmbeddedFace::nunitoBold;
                case 1:
                    return EmbeddedFace::nunitoMedium;
                case 2:
                    return EmbeddedFace::nunitoRegular;
                case 3:
                    return EmbeddedFace::nunitoSemiBold;
                default:
                    break;
            }
        }

        return EmbeddedFace::interRegular;
    }
} // namespace

juce::Font makeFont (juce::Typeface::Ptr typeface, float height, float extraKerning)
{
    juce::Font font (typeface);
    font.setHeight (height);
    font.setExtraKerningFactor (extraKerning);
    return font;
}

juce::Typeface::Ptr typefaceFor (int family, int weight)
{
    return embeddedTypeface (faceFor (family, weight));
}

TextStyle makeTextStyle (const TypeStyle& role)
{
    // Font height and line height are both scaled, but kerning is not: headingStyle's 16 and 24
    // become 17.12 and 25.68.
    const auto scale = role.family == 1 ? nunitoScale : 1.0f;
    return {makeFont (typefaceFor (role.family, role.weight), role.size * scale, role.kerning),
            role.lineHeight * scale, role.kerning, role.upperCase != 0};
}

juce::Font interFont (int weight, float height)
{
    // These weight codes differ from TypeStyle's: here 1 is Medium and 3 is Bold, whereas
    // TypeStyle uses 0 for Bold.
    const auto face = weight == 1   ? EmbeddedFace::interMedium
                      : weight == 2 ? EmbeddedFace::interSemiBold
                      : weight == 3 ? EmbeddedFace::interBold
                                    : EmbeddedFace::interRegular;
    return makeFont (embeddedTypeface (face), height);
}

juce::Font monoFont (float height)
{
    return makeFont (embeddedTypeface (EmbeddedFace::spaceMonoRegular), height);
}
} // namespace ui_core
