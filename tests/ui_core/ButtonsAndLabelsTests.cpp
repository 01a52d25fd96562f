/*
 * GoogleTest checks of the widget library's buttons and labels. Each widget is rendered to an
 * image by the render helper, and the image is read back pixel by pixel. The fixtures give each
 * state its own pure colour, so the colour of a pixel at a known place shows which part of the
 * style was drawn. The tests cover icon recolouring, hover and toggled fills with their alphas,
 * the scaling and order of logo layers, text colour by state, repaint suppression, label capitals
 * and ideal height, and a dialog style built from theme tokens.
 */
#include "ThemeFixture.h"
#include "WidgetTestSupport.h"
#include "ui_core/tokens/DesignTokens.h"
#include "ui_core/widgets/IconButton.h"
#include "ui_core/widgets/IconRecolouring.h"
#include "ui_core/widgets/MultiLayerLogoButton.h"
#include "ui_core/widgets/TextButton.h"
#include "ui_core/widgets/TextLabel.h"
#include "ui_core/tokens/Typography.h"

#include <gtest/gtest.h>

using namespace ui_core;
using namespace widget_test;

namespace
{
// A black square covering the whole view box, so the icon's colour can be read at its centre.
const char* squareIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)"
                         R"(<rect x="0" y="0" width="10" height="10" fill="#000000"/></svg>)";

// Exact equality against pure colours fails on any blend, so a pixel must come from a single
// state's colour.
const auto red = juce::Colour (0xffff0000);
const auto green = juce::Colour (0xff00ff00);
const auto blue = juce::Colour (0xff0000ff);
const auto yellow = juce::Colour (0xffffff00);

// A 40 px button with a 12 px icon puts the icon at 14..25. The centre pixel (20, 20) therefore
// reads the icon, and (2, 2) lies outside it, reading the background alone.
struct IconButtonFixture : public testing::Test
{
    IconButtonFixture()
    {
        style.iconColour = red;
        style.iconHoverColour = green;
        style.iconDownColour = blue;
        style.iconDisabledColour = yellow;
        style.backgroundColour = juce::Colours::transparentBlack;
        style.backgroundHoverColour = juce::Colours::white;
        style.backgroundDownColour = juce::Colours::white;
        style.cornerRadius = 0.0f;
        style.padding = 6;
        style.iconSize = 12;
        button.setBounds (0, 0, 40, 40);
        button.setStyle (style);
        button.setIcon (squareIcon);
    }

    juce::Colour iconPixel() { return render (button).getPixelAt (20, 20); }
    juce::Colour cornerPixel() { return render (button).getPixelAt (2, 2); }

    IconButton::Style style;
    IconButton button{"icon"};
};
} // namespace

TEST_F (IconButtonFixture, IconIsRecolouredPerStateInsideItsArea)
{
    EXPECT_EQ (iconPixel(), red);
    const auto image = render (button);
    EXPECT_EQ (image.getPixelAt (14, 14), red); // icon area 12 x 12 centred: 14..25
    // (12, 20) lies just left of the icon area, so it shows the transparent normal background.
    EXPECT_TRUE (image.getPixelAt (12, 20).isTransparent());

    button.setState (juce::Button::buttonOver);
    EXPECT_EQ (iconPixel(), green);
    button.setState (juce::Button::buttonDown);
    EXPECT_EQ (iconPixel(), blue);

    button.setState (juce::Button::buttonNormal);
    button.setEnabled (false);
    EXPECT_EQ (iconPixel(), yellow);
}

TEST_F (IconButtonFixture, HoverFillNeedsAnAlpha)
{
    button.setState (juce::Button::buttonOver);
    EXPECT_TRUE (cornerPixel().isTransparent()); // opaque hover colour, alpha 0

    // Once the hover alpha is 1 the white hover fill appears; after disabling, the test expects
    // the fill to go back to transparent.
    style.backgroundHoverAlpha = 1.0f;
    button.setStyle (style);
    EXPECT_EQ (cornerPixel(), juce::Colours::white);

    button.setEnabled (false);
    EXPECT_TRUE (cornerPixel().isTransparent());
}

// With no toggled colour set, the toggled icon is expected to take the hover colour, green.
TEST_F (IconButtonFixture, ToggledIconFallsBackToTheHoverCopy)
{
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (iconPixel(), green);

    style.iconToggledColour = juce::Colours::magenta;
    button.setStyle (style);
    EXPECT_EQ (iconPixel(), juce::Colours::magenta);
}

// An icon that does not parse draws nothing, so the centre shows the white normal fill.
// parseSvgIcon returns null for text that is not SVG.
TEST_F (IconButtonFixture, UnparsableIconLeavesOnlyTheFill)
{
    style.backgroundColour = juce::Colours::white;
    button.setStyle (style);
    button.setIcon ("<svg this is not xml");
    EXPECT_EQ (iconPixel(), juce::Colours::white);
    EXPECT_EQ (parseSvgIcon ("plain text"), nullptr);
}

// The 6.35-unit artwork maps onto 3..33. Layer 1 covers 3..18 and layer 0 covers 3..33, so x = 8
// shows blue because layer 1 is drawn later, and x = 28 shows only layer 0's red.
TEST (MultiLayerLogoButton, LayersAreScaledFromTheArtworkSpaceAndDrawnInOrder)
{
    MultiLayerLogoButton logo ("logo");
    logo.setBounds (0, 0, 36, 36);

    // Layer 0 fills the whole 6.35-unit artwork space, layer 1 only its left half.
    logo.setLayer (0, parseSvgIcon (R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 6.35 6.35">)"
                                    R"(<rect width="6.35" height="6.35" fill="#000"/></svg>)"));
    logo.setLayer (1, parseSvgIcon (R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 6.35 6.35">)"
                                    R"(<rect width="3.175" height="6.35" fill="#000"/></svg>)"));

    MultiLayerLogoButton::Style style;
    style.layerColours[0] = red;
    style.layerColours[1] = blue;
    style.layerHoverColours[0] = green;
    style.layerHoverColours[1] = yellow;
    logo.setStyle (style); // padding 3, logo 30: the artwork covers 3..33

    auto image = render (logo);
    EXPECT_TRUE (image.getPixelAt (1, 18).isTransparent());
    EXPECT_EQ (image.getPixelAt (8, 18), blue);
    EXPECT_EQ (image.getPixelAt (28, 18), red);
    EXPECT_TRUE (image.getPixelAt (34, 18).isTransparent());

    logo.setState (juce::Button::buttonDown); // pressed looks hovered
    image = render (logo);
    EXPECT_EQ (image.getPixelAt (8, 18), yellow);
    EXPECT_EQ (image.getPixelAt (28, 18), green);
    EXPECT_FALSE (logo.getWantsKeyboardFocus());
}

namespace
{
// textDrawnIn counts more than 20 pixels of the exact colour, so antialiased glyph edges don't
// matter. fillPixel reads a corner pixel, expected to show only the background fill.
struct TextButtonFixture : public testing::Test
{
    TextButtonFixture()
    {
        style.font = interFont (3, 28.0f);
        style.textColour = red;
        style.textHoverColour = green;
        style.textDownColour = blue;
        style.textDisabledColour = yellow;
        style.backgroundColour = juce::Colours::white;
        style.backgroundAlpha = 1.0f;
        style.backgroundHoverColour = juce::Colours::black;
        style.backgroundHoverAlpha = 1.0f;
        style.backgroundDownColour = juce::Colours::black;
        style.backgroundDownAlpha = 1.0f;
        style.cornerRadius = 0.0f;
        button.setBounds (0, 0, 160, 48);
        button.setStyle (style);
        button.setText ("MMM");
    }

    bool textDrawnIn (juce::Colour colour) { return countPixelsOf (render (button), colour) > 20; }
    juce::Colour fillPixel() { return render (button).getPixelAt (3, 3); }

    TextButton::Style style;
    TextButton button{"text"};
};
} // namespace

TEST_F (TextButtonFixture, TextColourFollowsTheState)
{
    EXPECT_TRUE (textDrawnIn (red));
    button.setState (juce::Button::buttonOver);
    EXPECT_TRUE (textDrawnIn (green));
    button.setState (juce::Button::buttonDown);
    EXPECT_TRUE (textDrawnIn (blue));

    // A transparent toggled colour leaves the normal and hover colours in charge.
    button.setState (juce::Button::buttonNormal);
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (textDrawnIn (red));
    button.setState (juce::Button::buttonOver);
    EXPECT_TRUE (textDrawnIn (green));

    style.textToggledColour = juce::Colours::magenta;
    button.setStyle (style);
    EXPECT_TRUE (textDrawnIn (juce::Colours::magenta));
}

// Whatever the mouse state, a disabled button is expected to keep the white normal fill and the
// yellow disabled text.
TEST_F (TextButtonFixture, DisabledButtonKeepsTheNormalFillWhateverTheMouseDoes)
{
    button.setEnabled (false);

    for (auto state : {juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown})
    {
        button.setState (state);
        EXPECT_EQ (fillPixel(), juce::Colours::white);
        EXPECT_TRUE (textDrawnIn (yellow));
    }
}

// toggledAlpha 1 shows the blue toggled fill, and toggledHoverAlpha 0 leaves the fill transparent
// once the mouse hovers.
TEST_F (TextButtonFixture, ToggledFillUsesTheToggledAlphas)
{
    style.backgroundToggledColour = blue;
    style.toggledAlpha = 1.0f;
    style.toggledHoverAlpha = 0.0f;
    button.setStyle (style);
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (fillPixel(), blue);

    button.setState (juce::Button::buttonOver);
    EXPECT_TRUE (fillPixel().isTransparent());
}

// Repaints are counted through the cached image rather than by painting. Setting an equal text or
// an equal style must ask for none, and a changed text must ask for exactly one.
TEST (TextButton, SameTextOrStyleDoesNotRepaint)
{
    TextButton button ("save");
    button.setText ("Save");
    button.setBounds (0, 0, 80, 30);
    button.setVisible (true);

    // Every repaint request of a visible component reaches its cached image first.
    struct RepaintCounter : public juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return ++requests, false; }
        bool invalidate (const juce::Rectangle<int>&) override { return ++requests, false; }
        void releaseResources() override {}
        int requests = 0;
    };

    auto* counter = new RepaintCounter();
    button.setCachedComponentImage (counter); // the button owns it
    // The count is reset after installation, so only requests from the calls below are counted.
    counter->requests = 0;                    // installing it asked for one

    button.setText ("Save");
    button.setStyle (button.getStyle());
    EXPECT_EQ (counter->requests, 0);

    button.setText ("Cancel");
    EXPECT_EQ (counter->requests, 1);
}

// The label style draws capitals, so "latency" and "LATENCY" must render identical pixels.
TEST (TextLabel, UpperCaseStyleDrawsCapitals)
{
    auto style = makeLabelStyle();
    style.font = interFont (1, 20.0f);
    style.textColour = juce::Colours::white;

    TextLabel lower ("latency"), upper ("LATENCY");
    for (auto* label : {&lower, &upper})
    {
        label->setBounds (0, 0, 140, 30);
        label->setStyle (style);
    }

    const auto a = render (lower), b = render (upper);
    EXPECT_GT (countPixelsOf (a, juce::Colours::white), 20);
    // Every pixel passes this predicate, so the count checks that the image is exactly 140 x 30.
    EXPECT_EQ (countPixels (a, [&] (juce::Colour) { return true; }), 140 * 30);

    int differing = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 140; ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}

TEST (TextLabel, IdealHeightAndDisabledColour)
{
    TextLabel label ("Scale X");
    auto style = makeLabelStyle();
    label.setStyle (style);
    // The padding is 4 at top and bottom, so 8 + 11.5 = 19.5, rounded up to 20.
    EXPECT_EQ (label.getIdealHeight(), 14); // Inter 11 is below the 14 px minimum

    style.paddingY = 4;
    style.font = interFont (1, 11.5f);
    label.setStyle (style);
    EXPECT_EQ (label.getIdealHeight(), 20); // ceil (8 + 11.5)

    EXPECT_FALSE (label.getWantsKeyboardFocus());
    bool interceptsSelf = true, interceptsChildren = true;
    label.getInterceptsMouseClicks (interceptsSelf, interceptsChildren);
    // The label lets clicks fall through to what lies beneath it.
    EXPECT_FALSE (interceptsSelf);

    style.font = interFont (3, 24.0f);
    style.textColour = red;
    style.disabledTextColour = yellow;
    label.setStyle (style);
    label.setBounds (0, 0, 160, 40);
    label.setEnabled (false);
    const auto image = render (label);
    // When disabled, no pixel may be in the normal text colour; only the disabled colour appears.
    EXPECT_EQ (countPixelsOf (image, red), 0);
    EXPECT_GT (countPixelsOf (image, yellow), 10);
}

// A style built before a theme change keeps its old toggled colour, while one built after takes
// the new accent, so the style holds colour values rather than following the palette.
TEST_F (DefaultTheme, DialogButtonStyleKeepsItsColoursAfterAThemeChange)
{
    const auto before = makeDialogButtonStyle();
    EXPECT_EQ (before.textColour, buttonVariants().secondary.text);
    EXPECT_EQ (before.outlineToggledColour, inputTokens().fieldFocusOutline);
    EXPECT_FLOAT_EQ (before.font.getHeight(), 17.12f);
    EXPECT_EQ (before.flags, 1);

    ThemeSettings::get().set (0.5f, 0.7f, 0.5f, 2.0f, false, 0.2f);
    const auto after = makeDialogButtonStyle();
    EXPECT_NE (after.textToggledColour, before.textToggledColour);
    EXPECT_EQ (after.textToggledColour, palette().accent);
    EXPECT_EQ (before.textToggledColour, juce::Colour (0xffe66057));
}
