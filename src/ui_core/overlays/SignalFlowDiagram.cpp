/*
 * Draws a fixed 310 px wiring sketch of three labelled boxes, with arrows joining each box to the
 * next and a sidechain line running beneath from the first box up into the third. Every coordinate
 * is an offset from left and top, and left is chosen so the drawing is centred in the area.
 */
#include "ui_core/overlays/SignalFlowDiagram.h"

namespace ui_core
{
namespace
{
    constexpr float lineThickness = 1.5f;
    constexpr float headSize = 6.0f;
    // A 110 px pitch with 90 px boxes leaves 20 px gaps for the arrows. The width is 2 × 110 + 90
    // = 310, hence centre minus 155.
    constexpr float boxWidth = 90.0f, boxHeight = 40.0f, boxPitch = 110.0f;

    void drawArrow (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to)
    {
        juce::Path arrow;
        arrow.addArrow ({from, to}, lineThickness, headSize, headSize);
        g.fillPath (arrow);
    }
} // namespace

void drawSignalFlowDiagram (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour boxColour,
                            juce::Colour lineColour, const juce::Font& font)
{
    // Restores the caller's clip region, colour and font on return.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area);

    const float left = (float) area.getX() + (float) area.getWidth() / 2.0f - 155.0f;
    const float top = (float) area.getY() + 10.0f;

    const char* const labels[] = {"Test Signal", "Device\nUnder Test", "Quenmark\nProbe"};
    g.setFont (font);

    for (int i = 0; i < 3; ++i)
    {
        const juce::Rectangle<float> box (left + (float) i * boxPitch, top, boxWidth, boxHeight);
        g.setColour (boxColour);
        g.drawRoundedRectangle (box, 4.0f, lineThickness);
        g.drawFittedText (labels[i], box.toNearestInt(), juce::Justification::centred, 2);
    }

    g.setColour (lineColour);
    // The arrows run at top + 20, the vertical middle of the 40 px boxes.
    drawArrow (g, {left + boxWidth, top + 20.0f}, {left + boxPitch, top + 20.0f});
    drawArrow (g, {left + boxPitch + boxWidth, top + 20.0f}, {left + 2.0f * boxPitch, top + 20.0f});

    // The sidechain leaves the test signal's box at the bottom and enters the probe from below.
    juce::Path route;
    // Here left + 45 is the centre of the first box and left + 265 (2 × 110 + 45) is the centre of
    // the third. The line stops at top + 46 so the 6 px triangle below, whose apex lies on the
    // box's bottom edge at top + 40, completes it.
    route.startNewSubPath (left + 45.0f, top + 40.0f);
    route.lineTo (left + 45.0f, top + 60.0f);
    route.lineTo (left + 265.0f, top + 60.0f);
    route.lineTo (left + 265.0f, top + 46.0f);
    g.strokePath (route, juce::PathStrokeType (lineThickness));

    juce::Path head;
    head.addTriangle (left + 265.0f, top + 40.0f, left + 262.0f, top + 46.0f, left + 268.0f, top + 46.0f);
    g.fillPath (head);

    // A 60 px label starting at left + 125 centres on left + 155, the middle of the drawing, just
    // under the horizontal run at top + 60.
    g.drawText ("Sidechain", juce::Rectangle<float> (left + 125.0f, top + 64.0f, 60.0f, 14.0f),
                juce::Justification::centred, false);
}
} // namespace ui_core
