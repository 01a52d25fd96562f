#include "UserInput.h"

#include "ui_core/overlays/WarningOverlayPanel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const juce::Colour messageColour (0xffff0000), boxColour (0xff00ff00), lineColour (0xff0000ff);

/** A card whose parts can be told apart by colour. */
ui_core::WarningOverlayPanel::Style colouredStyle()
{
    auto style = ui_core::makeWarningStyle();
    style.backgroundColour = style.borderColour = juce::Colours::black;
    style.titleColour = juce::Colours::white;
    style.messageColour = messageColour;
    style.diagramBoxColour = boxColour;
    style.diagramLineColour = lineColour;
    return style;
}

/** True when the pixel is clearly of the pure colour's channel (red, green or blue) on black. */
bool looksLike (juce::Colour pixel, juce::Colour pure)
{
    const int channels[] = {pixel.getRed(), pixel.getGreen(), pixel.getBlue()};
    const int wanted[] = {pure.getRed(), pure.getGreen(), pure.getBlue()};

    for (int i = 0; i < 3; ++i)
        if ((wanted[i] > 0) != (channels[i] > 100) || (wanted[i] == 0 && channels[i] > 40))
            return false;

    return true;
}

/** The first row (from the top) holding a pixel of that colour, or -1. */
int firstRowWith (const juce::Image& image, juce::Colour colour)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (looksLike (image.getPixelAt (x, y), colour))
                return y;
    return -1;
}

bool columnHasColour (const juce::Image& image, int x, juce::Colour colour)
{
    for (int y = 0; y < image.getHeight(); ++y)
        if (looksLike (image.getPixelAt (x, y), colour))
            return true;
    return false;
}

TEST (WarningOverlay, IdealHeightAddsTheSectionsThatArePresent)
{
    ui_core::WarningOverlayPanel panel;
    auto style = colouredStyle();
    panel.setStyle (style);

    // Only the diagram: padding on both sides, the diagram and its gap.
    EXPECT_EQ (panel.getIdealHeight(), 2 * 24 + 100 + 12);

    panel.setTitle ("Sidechain Disconnected");
    const int withTitle = panel.getIdealHeight();
    EXPECT_EQ (withTitle, 2 * 24 + (int) std::ceil (style.titleFont.getHeight()) + 8 + 100 + 12);

    panel.setMessage (
        "Quenmark Probe (QMP) extracts nonlinear transfer functions by probing before/after the "
        "device under test (DUT). Sidechain must be connected to use the probe.");
    const int withMessage = panel.getIdealHeight();
    // The message wraps onto several caption lines at 352 px and is followed by the section gap.
    EXPECT_GT (withMessage - withTitle - 12, 2 * (int) style.messageFont.getHeight());

    style.diagramHeight = 0;
    panel.setStyle (style);
    EXPECT_EQ (panel.getIdealHeight(), withMessage - 100 - 12);
}

TEST (WarningOverlay, EmptyTitleStartsTheMessageAtTheTopOfTheContent)
{
    ui_core::WarningOverlayPanel panel;
    panel.setStyle (colouredStyle());
    panel.setSize (400, 300);
    panel.setMessage ("Sidechain must be connected to use the probe.");

    const int top = firstRowWith (user_input::render (panel), messageColour);
    EXPECT_GE (top, 24);
    EXPECT_LE (top, 24 + 6);

    panel.setTitle ("Title");
    const int topWithTitle = firstRowWith (user_input::render (panel), messageColour);
    EXPECT_GE (topWithTitle, top + 17 + 8);
}

TEST (WarningOverlay, NarrowCardClipsTheDiagramAtBothSides)
{
    ui_core::WarningOverlayPanel panel;
    panel.setStyle (colouredStyle());
    panel.setSize (250, 200); // content 202 px wide, the diagram needs 310

    const auto image = user_input::render (panel);

    EXPECT_FALSE (columnHasColour (image, 23, lineColour));
    EXPECT_FALSE (columnHasColour (image, 250 - 24, lineColour));
    // The sidechain route runs across the whole content width.
    EXPECT_TRUE (columnHasColour (image, 24, lineColour));
    EXPECT_TRUE (columnHasColour (image, 250 - 25, lineColour));
}

TEST (WarningOverlay, LetsClicksThrough)
{
    ui_core::WarningOverlayPanel panel;
    bool self = true, children = true;
    panel.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}
} // namespace
