/*
 * Tests for the control panels, checked through their pixels, geometry and knob settings. Some
 * tests paint the bare panel shape with paintControlPanel or makeControlPanelShape, outside any
 * component. Others paint a HorizontalStrip under a chosen Style. The rest build
 * ScaleControlsPanel and SmoothingControlsPanel and inspect their knob ranges, tooltips, layout
 * and styles. The last test changes the shared ThemeSettings singleton and restores it before it
 * ends, so later tests see the original theme.
 */
#include "UserInput.h"

#include "ui_core/tokens/ThemeSettings.h"
#include "ui_panels/ControlPanelStyle.h"
#include "ui_panels/HorizontalStrip.h"
#include "ui_panels/ScaleControlsPanel.h"
#include "ui_panels/SmoothingControlsPanel.h"

#include <gtest/gtest.h>

namespace
{
// Paints only the panel shape into a cleared w x h ARGB image, with no component. Any pixel
// outside the shape and its shadow therefore keeps alpha 0.
juce::Image paintPanelShape (int w, int h, const ui_panels::ControlPanelStyle& style)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    ui_panels::paintControlPanel (g, {0.0f, 0.0f, (float) w, (float) h}, style);
    return image;
}

// With the shadow off, only the shape marks the image. The top corners must stay empty and the
// bottom corners must be covered. With fillAlpha 1 the centre pixel must equal fillColour exactly.
TEST (ControlPanelShape, TopCornersRoundBottomCornersSquare)
{
    ui_panels::ControlPanelStyle style;
    style.shadowAlpha = 0.0f;
    style.fillAlpha = 1.0f;
    style.outlineAlpha = 1.0f;
    const auto image = paintPanelShape (90, 100, style);

    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (89, 0).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (0, 99).getAlpha(), 100);
    EXPECT_GT (image.getPixelAt (89, 99).getAlpha(), 100);
    EXPECT_EQ (image.getPixelAt (45, 50), style.fillColour);
}

TEST (ControlPanelShape, RadiusIsLimitedByTheSize)
{
    // A 10 px high panel rounds with at most 5 px, so the middle of the top edge is filled.
    const auto shape = ui_panels::makeControlPanelShape ({0.0f, 0.0f, 100.0f, 10.0f}, 8.0f);
    // In a 5 px radius arc centred at (5, 5), the corner point (0.5, 0.5) lies about 6.4 px from
    // the centre. It is therefore outside the shape, while the edge midpoint is inside.
    EXPECT_TRUE (shape.contains (50.0f, 0.5f));
    EXPECT_FALSE (shape.contains (0.5f, 0.5f));
    EXPECT_TRUE (shape.contains (0.5f, 6.0f));
}

// Opaque white fill with no outline, so only the fill and the optional shadow mark the image. Only
// the corner radius and the shadow strength vary between tests.
ui_panels::HorizontalStrip::Style stripStyle (float cornerRadius, float shadowAlpha)
{
    ui_panels::HorizontalStrip::Style style;
    style.fillColour = juce::Colours::white;
    style.fillAlpha = 1.0f;
    style.outlineAlpha = 0.0f;
    style.cornerRadius = cornerRadius;
    style.shadowAlpha = shadowAlpha;
    style.shadowRadius = 3;
    style.shadowOffsetY = 1;
    return style;
}

// With a radius of 0, both opposite corners stay nearly opaque (alpha 250 or more).
TEST (HorizontalStrip, SquareCornersWithoutRadius)
{
    ui_panels::HorizontalStrip strip;
    strip.setSize (200, 40);
    strip.setStyle (stripStyle (0.0f, 0.0f));
    const auto image = user_input::render (strip);

    EXPECT_GE (image.getPixelAt (0, 0).getAlpha(), 250);
    EXPECT_GE (image.getPixelAt (199, 39).getAlpha(), 250);
}

TEST (HorizontalStrip, ShadowOnlyWhenItsAlphaIsAboveZero)
{
    ui_panels::HorizontalStrip strip;
    strip.setSize (200, 40);

    // The rounded corner leaves the corner pixel free; only a shadow can darken it.
    strip.setStyle (stripStyle (6.0f, 0.0f));
    // Pixel (0, 39) is the bottom-left corner of the 200 x 40 strip.
    EXPECT_EQ (user_input::render (strip).getPixelAt (0, 39).getAlpha(), 0);

    strip.setStyle (stripStyle (6.0f, 1.0f));
    const auto corner = user_input::render (strip).getPixelAt (0, 39);
    EXPECT_GT (corner.getAlpha(), 0);
    // The check needs low brightness as well as nonzero alpha. This shows the corner is darkened
    // by the shadow and not covered by the white fill.
    EXPECT_LT (corner.getBrightness(), 0.1f);
}

TEST (HorizontalStrip, OutlineDrawnOnlyWithAlpha)
{
    ui_panels::HorizontalStrip strip;
    strip.setSize (200, 40);
    auto style = stripStyle (0.0f, 0.0f);
    style.fillColour = juce::Colours::black;
    style.outlineColour = juce::Colours::red;
    strip.setStyle (style);
    // The fill is black, so a red value of 0 at the top-edge middle means no outline is drawn
    // while outlineAlpha is 0.
    EXPECT_EQ (user_input::render (strip).getPixelAt (100, 0).getRed(), 0);

    style.outlineAlpha = 1.0f;
    strip.setStyle (style);
    EXPECT_GT (user_input::render (strip).getPixelAt (100, 0).getRed(), 100);
}

TEST (ScaleControlsPanel, KnobsAreGainControlsWithTooltips)
{
    ui_panels::ScaleControlsPanel panel;
    for (auto* knob : {&panel.getXKnob(), &panel.getYKnob()})
    {
        // Each knob spans -36 to +36 in steps of 0.1, and its style must equal makeKnobStyle().
        EXPECT_EQ (knob->getMinimum(), -36.0);
        EXPECT_EQ (knob->getMaximum(), 36.0);
        EXPECT_DOUBLE_EQ (knob->getInterval(), 0.1);
        EXPECT_EQ (knob->getStyle(), ui_core::makeKnobStyle());
    }
    // The tooltips are matched only by their first line and its newline, so any text after it does
    // not affect the test.
    EXPECT_TRUE (
        panel.getXKnob().getTooltip().startsWith ("Scale X - Visualization gain for sidechain input.\n"));
    EXPECT_TRUE (panel.getYKnob().getTooltip().startsWith ("Scale Y - Visualization gain for main input.\n"));
    EXPECT_EQ (panel.getXLabel().getText(), "Scale X");
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 180, 100));
}

TEST (ScaleControlsPanel, LayoutCentresTwoEqualKnobsUnderTheirLabels)
{
    ui_panels::ScaleControlsPanel panel;
    const auto x = panel.getXKnob().getBounds(), y = panel.getYKnob().getBounds();
    const auto& style = panel.getStyle();

    EXPECT_EQ (x.getWidth(), x.getHeight());
    EXPECT_EQ (x.getWidth(), y.getWidth());
    EXPECT_EQ (y.getX() - x.getRight(), style.columnGap);
    // Equal side margins are allowed 1 px of difference, which covers an odd leftover width split
    // between the two sides.
    EXPECT_NEAR (x.getX(), panel.getWidth() - y.getRight(), 1);
    EXPECT_EQ (x.getY(), panel.getXLabel().getBottom() + style.labelGap);
    EXPECT_EQ (panel.getXLabel().getHeight(), panel.getXLabel().getIdealHeight());
}

TEST (ScaleControlsPanel, ShortPanelStillGivesKnobsFortyPixels)
{
    ui_panels::ScaleControlsPanel panel;
    // At 60 px high, both knobs still get 40 px, so a short panel does not shrink them below that
    // size.
    panel.setSize (180, 60);
    EXPECT_EQ (panel.getXKnob().getBounds().getWidth(), 40);
    EXPECT_EQ (panel.getYKnob().getBounds().getHeight(), 40);

    ui_panels::SmoothingControlsPanel smoothing;
    smoothing.setSize (50, 50);
    EXPECT_EQ (smoothing.getKnob().getBounds().getWidth(), 40);
}

TEST (SmoothingControlsPanel, KnobIsCentredInThePaddedArea)
{
    ui_panels::SmoothingControlsPanel panel;
    auto& knob = panel.getKnob();
    EXPECT_EQ (knob.getMinimum(), 1.0);
    EXPECT_EQ (knob.getMaximum(), 1024.0);
    // The knob covers 1 to 1024 in whole steps.
    EXPECT_EQ (knob.getInterval(), 1.0);
    EXPECT_TRUE (knob.getTooltip().startsWith ("Smoothing - Transfer function smoothing window size.\n"));

    // 90 x 100 with 12 px padding: the knob is 66 px, centred.
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (12, 17, 66, 66));
}

// The knob is hidden so that only the panel background reaches the image. With the shadow off, the
// top-left pixel must stay empty while both bottom corners are covered.
TEST (ControlPanels, PanelDrawsSquareBottomCorners)
{
    ui_panels::SmoothingControlsPanel panel;
    auto style = panel.getStyle();
    style.shadowAlpha = 0.0f;
    style.fillAlpha = 1.0f;
    panel.setStyle (style);
    panel.getKnob().setVisible (false);
    const auto image = user_input::render (panel);

    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (0, 99).getAlpha(), 100);
    EXPECT_GT (image.getPixelAt (89, 99).getAlpha(), 100);
}

TEST (ControlPanels, SetStyleCarriesAThemeChangeToTheKnobs)
{
    ui_panels::ScaleControlsPanel panel;
    const auto before = panel.getXKnob().getStyle();
    auto& theme = ui_core::ThemeSettings::get();
    // The theme is a shared singleton, so its values are saved first. EXPECT failures do not abort
    // the test, so the restore at the end still runs.
    const auto saved = theme.values();

    theme.set (0.5f, 0.6f, 1.0f, 1.0f, true, 0.7f);
    EXPECT_EQ (panel.getXKnob().getStyle(), before); // nothing changes until the owner restyles

    panel.setStyle (panel.getStyle());
    EXPECT_NE (panel.getXKnob().getStyle(), before);
    // After the restyle, the knob and label styles must equal freshly made ones, which are read
    // under the changed theme.
    EXPECT_EQ (panel.getYKnob().getStyle(), ui_core::makeKnobStyle());
    EXPECT_EQ (panel.getXLabel().getStyle(), ui_core::makeLabelStyle());

    theme.set (saved);
}
} // namespace
