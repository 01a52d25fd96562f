/*
 * Builds and paints the outline of the pop-up control panels. makeControlPanelShape traces a shape
 * with rounded top corners and square bottom corners. paintControlPanel draws that shape's shadow,
 * then its fill, then its outline, so the shadow lies under the panel.
 */
#include "ui_panels/ControlPanelStyle.h"

namespace ui_panels
{
juce::Path makeControlPanelShape (juce::Rectangle<float> bounds, float cornerRadius)
{
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    // Each radius is capped at half the width or height so the two top corners never overlap. For
    // example, a 10 px wide panel with cornerRadius 8 gets rx 5.
    const float rx = juce::jmin (w / 2.0f, cornerRadius);
    const float ry = juce::jmin (h / 2.0f, cornerRadius);
    constexpr float handle = 0.45f; // Bezier control points sit this fraction of the radius from the corner

    juce::Path shape;
    // The path starts at the bottom left and closes along the bottom edge, so the bottom corners
    // stay square.
    shape.startNewSubPath (x, y + h);
    shape.lineTo (x, y + ry);
    shape.cubicTo (x, y + handle * ry, x + handle * rx, y, x + rx, y);
    shape.lineTo (x + w - rx, y);
    shape.cubicTo (x + w - handle * rx, y, x + w, y + handle * ry, x + w, y + ry);
    shape.lineTo (x + w, y + h);
    shape.closeSubPath();
    return shape;
}

void drawPanelShadow (juce::Graphics& g, const juce::Path& shape, float alpha, int radius, int offsetY)
{
    // A zero or negative alpha skips the shadow entirely.
    if (alpha <= 0.0f)
        return;

    juce::DropShadow (juce::Colours::black.withAlpha (alpha), radius, {0, offsetY}).drawForPath (g, shape);
}

void paintControlPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const ControlPanelStyle& style)
{
    const auto shape = makeControlPanelShape (bounds, style.cornerRadius);

    drawPanelShadow (g, shape, style.shadowAlpha, style.shadowRadius, style.shadowOffsetY);
    g.setColour (style.fillColour.withAlpha (style.fillAlpha));
    g.fillPath (shape);
    g.setColour (style.outlineColour.withAlpha (style.outlineAlpha));
    g.strokePath (shape, juce::PathStrokeType (style.outlineThickness));
}
} // namespace ui_panels
