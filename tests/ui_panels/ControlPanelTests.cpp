#include "UserInput.h"

#include "ui_panels/ControlPanelStyle.h"
#include "ui_panels/HorizontalStrip.h"

#include <gtest/gtest.h>

namespace
{
juce::Image paintPanelShape (int w, int h, const ui_panels::ControlPanelStyle& style)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    ui_panels::paintControlPanel (g, {0.0f, 0.0f, (float) w, (float) h}, style);
    return image;
}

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
    EXPECT_TRUE (shape.contains (50.0f, 0.5f));
    EXPECT_FALSE (shape.contains (0.5f, 0.5f));
    EXPECT_TRUE (shape.contains (0.5f, 6.0f));
}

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
    EXPECT_EQ (user_input::render (strip).getPixelAt (0, 39).getAlpha(), 0);

    strip.setStyle (stripStyle (6.0f, 1.0f));
    const auto corner = user_input::render (strip).getPixelAt (0, 39);
    EXPECT_GT (corner.getAlpha(), 0);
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
    EXPECT_EQ (user_input::render (strip).getPixelAt (100, 0).getRed(), 0);

    style.outlineAlpha = 1.0f;
    strip.setStyle (style);
    EXPECT_GT (user_input::render (strip).getPixelAt (100, 0).getRed(), 100);
}
} // namespace
