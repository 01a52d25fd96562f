/*
 * Tests the value displays: ScaleDisplay and SmoothingDisplay take their values from a parameter
 * state when constructed and follow its later changes, including changes made on another thread. A
 * display given an unknown parameter id keeps its initial value. With an opaque style it draws
 * square top corners and rounded bottom corners, and when disabled it draws no hover fill or
 * outline and dims its text.
 */
#include "DisplayParameters.h"
#include "WidgetTestSupport.h"
#include "ui_core/displays/ScaleDisplay.h"
#include "ui_core/displays/SmoothingDisplay.h"
#include "ui_core/tokens/Typography.h"

#include <gtest/gtest.h>

#include <thread>

using namespace ui_core;
using namespace widget_test;

TEST (ValueDisplays, FollowTheirParameters)
{
    ParameterHost host{displayParameterLayout()};
    ScaleDisplay scale (host.state, "scaleX", "scaleY");
    SmoothingDisplay smoothing (host.state, "smoothing");

    // These are the layout's defaults, so the displays read the parameters before any change is
    // made.
    EXPECT_FLOAT_EQ (scale.getXValue(), 0.0f); // taken from the parameters at construction
    EXPECT_FLOAT_EQ (scale.getYValue(), 3.0f);
    EXPECT_EQ (smoothing.getValue(), 8);

    host.setValue ("scaleX", -6.0f);
    host.setValue ("smoothing", 64.0f);
    EXPECT_NEAR (scale.getXValue(), -6.0f, 1.0e-4f);
    EXPECT_EQ (smoothing.getValue(), 64);
    EXPECT_EQ (ScaleDisplay::formatGain (scale.getXValue()), "-6.0 dB");

    // The host may change parameters on its own threads.
    std::thread other ([&] { host.setValue ("scaleY", 12.5f); });
    other.join();
    // The value is read straight after join with no message pumping, so the display must already
    // hold the value set on the other thread.
    EXPECT_NEAR (scale.getYValue(), 12.5f, 1.0e-4f);
    // Running the message loop lets any work queued by the cross-thread change be handled while
    // host and displays still exist.
    TestWindow::pump (20);
}

TEST (ValueDisplays, UnknownParameterKeepsTheInitialValue)
{
    ParameterHost host{displayParameterLayout()};
    SmoothingDisplay smoothing (host.state, "noSuchParameter");
    host.setValue ("smoothing", 64.0f);
    // The layout default for smoothing is 8, so 1 shows that this display never attached to any
    // parameter and ignores the change to "smoothing".
    EXPECT_EQ (smoothing.getValue(), 1);
}

namespace
{
// Fully opaque, distinct colours let each pixel tell which layer drew it: blue fill, green hover
// fill, yellow outline and red text.
DisplayStyle opaqueStyle()
{
    DisplayStyle style;
    style.fillColour = juce::Colours::blue;
    style.fillAlpha = 1.0f;
    style.hoverFillColour = juce::Colours::green;
    style.hoverFillAlpha = 1.0f;
    style.outlineColour = juce::Colours::yellow;
    style.outlineAlpha = 1.0f;
    style.outlineThickness = 2.0f;
    style.cornerRadius = 8.0f;
    style.captionColour = juce::Colours::red;
    style.valueColour = juce::Colours::red;
    style.valueFont = interFont (3, 16.0f);
    style.captionFont = interFont (3, 14.0f);
    return style;
}

// countPixels serves only to visit every pixel, so the predicate returns false; the result is the
// strongest alpha among clearly red pixels, that is, the text.
int maxAlphaOfRed (const juce::Image& image)
{
    int alpha = 0;
    countPixels (image,
                 [&] (juce::Colour c)
                 {
                     if (c.getRed() > 200 && c.getBlue() < 60 && c.getGreen() < 60)
                         alpha = std::max (alpha, (int) c.getAlpha());
                     return false;
                 });
    return alpha;
}
} // namespace

TEST (ValueDisplays, ShapeHasSquareTopAndRoundedBottomCorners)
{
    ParameterHost host{displayParameterLayout()};
    SmoothingDisplay display (host.state, "smoothing");
    display.setStyle (opaqueStyle());
    display.setSize (72, 40);

    const auto image = render (display);
    EXPECT_TRUE (sameColour (image.getPixelAt (0, 0), juce::Colours::blue));
    EXPECT_TRUE (sameColour (image.getPixelAt (71, 0), juce::Colours::blue));
    // With an 8 px radius the bottom corner pixels fall outside the shape and stay transparent,
    // while the top corners are filled.
    EXPECT_TRUE (image.getPixelAt (0, 39).isTransparent());
    EXPECT_TRUE (image.getPixelAt (71, 39).isTransparent());
    EXPECT_EQ (image.getPixelAt (36, 39), juce::Colours::blue);
}

TEST (ValueDisplays, DisabledDisplayDrawsNoHoverAndDimmedText)
{
    ParameterHost host{displayParameterLayout()};
    TestWindow window;
    SmoothingDisplay display (host.state, "smoothing");
    display.setStyle (opaqueStyle());
    window.show (display, {20, 20, 72, 40});

    display.mouseEnter (mouseAt (display, {30.0f, 20.0f}));
    auto image = render (display);
    // At (4, 20) the pixel lies inside the 2 px outline, so it shows the hover fill; (0, 0) lies
    // on the outline.
    EXPECT_EQ (image.getPixelAt (4, 20), juce::Colours::green);
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::yellow);
    EXPECT_EQ (maxAlphaOfRed (image), 255);

    display.mouseExit (mouseAt (display, {30.0f, 80.0f}));
    display.checkActivation();
    auto style = opaqueStyle();
    style.fillAlpha = 0.0f; // so the text's own alpha can be read
    display.setStyle (style);
    display.setEnabled (false);
    display.mouseEnter (mouseAt (display, {30.0f, 20.0f}));
    image = render (display);
    EXPECT_TRUE (image.getPixelAt (4, 20).isTransparent());
    EXPECT_TRUE (image.getPixelAt (0, 0).isTransparent());
    // A disabled display draws its text at about 40% alpha: 0.4 × 255 = 102.
    EXPECT_NEAR (maxAlphaOfRed (image), 102, 1);
}
