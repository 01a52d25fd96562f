/*
 * GoogleTest checks of the design tokens. They cover the default colours of the tone ramps, the
 * clamping of steps and saturation, the theme setter's clamping and generation counter, how a
 * theme change reaches the palette, and the fixed metric sets. Colours are compared as "#RRGGBB"
 * strings, so a failure prints readable values. Each test runs under the DefaultTheme fixture,
 * under the name TokenTests.
 */
#include "ThemeFixture.h"
#include "ui_core/tokens/DesignTokens.h"
#include "ui_core/tokens/ToneRamps.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ui_core;

namespace
{
// toDisplayString(false) leaves out alpha and gives six hex digits; the "#" is added in front.
std::string hex (juce::Colour c)
{
    return ("#" + c.toDisplayString (false)).toStdString();
}

// Samples a tone function at steps 0 to steps - 1. The primary and secondary ramps are read with
// 11 steps and the neutral ramp with 10.
std::vector<std::string> ramp (juce::Colour (*tone) (int), int steps)
{
    std::vector<std::string> result;
    for (int step = 0; step < steps; ++step)
        result.push_back (hex (tone (step)));
    return result;
}

using TokenTests = DefaultTheme;
} // namespace

TEST_F (TokenTests, DefaultRampsGiveTheDocumentedColours)
{
    EXPECT_EQ (ramp (primaryTone, 11),
               (std::vector<std::string>{"#4C0904", "#63140F", "#7A211A", "#942F28", "#C74940", "#E0584F",
                                         "#E66057", "#FC665C", "#FF685D", "#FA857D", "#FC8D85"}));
    EXPECT_EQ (ramp (secondaryTone, 11),
               (std::vector<std::string>{"#4C2700", "#633300", "#7A3F00", "#944F05", "#C77115", "#E08320",
                                         "#E68A29", "#FC9629", "#FF9729", "#FAAA55", "#FCB05F"}));
    EXPECT_EQ (ramp (neutralTone, 10),
               (std::vector<std::string>{"#121111", "#1A1919", "#242222", "#2E2C2C", "#454141", "#736D6D",
                                         "#A39D9D", "#BFB8B7", "#D4CECE", "#F0EAE9"}));

    EXPECT_EQ (hex (palette().accent), "#E66057");
    EXPECT_EQ (hex (palette().text), "#D4CECE");
    EXPECT_TRUE (palette().caret.isOpaque());
}

// A step past the end returns the last tone: steps 11 and 40 give the colour of step 10, and
// neutral step 10 gives step 9.
TEST_F (TokenTests, StepsBeyondTheRampGiveItsLastTone)
{
    EXPECT_EQ (primaryTone (11), primaryTone (10));
    EXPECT_EQ (secondaryTone (40), secondaryTone (10));
    EXPECT_EQ (neutralTone (10), neutralTone (9));
}

TEST_F (TokenTests, SaturationScaleIsClampedPerTone)
{
    ThemeSettings::get().set (0.011f, 0.086f, 2.0f, 1.0f, true, 0.716f);

    EXPECT_FLOAT_EQ (primaryTone (0).getSaturation(), 1.0f);      // 0.948 x 2 clamps to 1
    EXPECT_NEAR (neutralTone (5).getSaturation(), 0.108f, 0.01f); // 0.054 x 2, within byte rounding
}

TEST_F (TokenTests, ThemeSetterClampsEveryValue)
{
    struct Case
    {
        ThemeSettings::Values in, expected;
    };

    // In the first case every value is out of range: 1.3 becomes 1.0, -0.2 becomes 0, 0.1 becomes
    // 0.25, 5.0 becomes 2.0 and 1.5 becomes 1.0. In the second case only the last value, -0.1,
    // needs clamping, to 0.
    const Case cases[] = {
        {{1.3f, -0.2f, 0.1f, 5.0f, false, 1.5f}, {1.0f, 0.0f, 0.25f, 2.0f, false, 1.0f}},
        {{0.5f, 0.25f, 0.25f, 2.0f, true, -0.1f}, {0.5f, 0.25f, 0.25f, 2.0f, true, 0.0f}},
    };

    for (const auto& c : cases)
    {
        const auto before = ThemeSettings::get().generation();
        ThemeSettings::get().set (c.in);
        EXPECT_EQ (ThemeSettings::get().values(), c.expected);
        // Each set call, clamped or not, must raise the generation by exactly one.
        EXPECT_EQ (ThemeSettings::get().generation(), before + 1);
    }
}

// palette() returns the same object across a change and updates it in place. A reference to it
// sees the new accent, while a Palette copied earlier keeps the old one.
TEST_F (TokenTests, ThemeChangeReachesTheNextCallButNotEarlierCopies)
{
    const auto& live = palette();
    const Palette copiedBeforeChange = live;

    ThemeSettings::get().set (0.6f, 0.3f, 1.5f, 0.5f, true, 0.716f);

    EXPECT_EQ (&palette(), &live);
    EXPECT_EQ (palette().accent, primaryTone (6));
    EXPECT_NE (palette().accent, copiedBeforeChange.accent);
    EXPECT_EQ (inputTokens().fieldFocusOutline, primaryTone (5));
    EXPECT_EQ (hex (copiedBeforeChange.accent), "#E66057");
}

// The index of each metric set is a position in that set, not a size: spacing step 0 is 6 while
// step 4 is 2.
TEST_F (TokenTests, MetricSetsHoldTheirSteps)
{
    EXPECT_FLOAT_EQ (radii()[1], 2.0f);
    EXPECT_FLOAT_EQ (radii()[3], 6.0f);
    EXPECT_FLOAT_EQ (radii()[7], 12.0f);
    EXPECT_EQ (spacing()[0], 6);
    EXPECT_EQ (spacing()[4], 2);
    EXPECT_EQ (spacing()[8], 12);
    EXPECT_FLOAT_EQ (strokes()[1], 1.0f);
    EXPECT_FLOAT_EQ (opacities().knobTrack, 0.2f);
    EXPECT_EQ (buttonVariants().secondary.text, neutralTone (8));
    EXPECT_EQ (iconButtonTokens().iconAccent, primaryTone (7));
}
