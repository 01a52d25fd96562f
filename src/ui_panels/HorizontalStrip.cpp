/*
 * Paints the bar behind the control bar as a rectangle, rounded when cornerRadius is positive. A
 * shadow is drawn under the fill, and the outline is stroked only when outlineAlpha is above zero.
 * The strip lets mouse clicks through to the components beneath.
 */
#include "ui_panels/HorizontalStrip.h"

#include "ui_panels/ControlPanelStyle.h"

namespace ui_panels
{
HorizontalStrip::HorizontalStrip()
{
    setInterceptsMouseClicks (false, false);
}

void HorizontalStrip::setStyle (const Style& newStyle)
{
    if (newStyle == style)
        return;

    style = newStyle;
    repaint();
}

void HorizontalStrip::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    juce::Path shape;

    if (style.cornerRadius > 0.0f)
        shape.addRoundedRectangle (bounds, style.cornerRadius);
    else
        shape.addRectangle (bounds);

    drawPanelShadow (g, shape, style.shadowAlpha, style.shadowRadius, style.shadowOffsetY);
    g.setColour (style.fillColour.withAlpha (style.fillAlpha));
    g.fillPath (shape);

    // A zero alpha skips the stroke rather than drawing an invisible one.
    if (style.outlineAlpha > 0.0f)
    {
        g.setColour (style.outlineColour.withAlpha (style.outlineAlpha));
        g.strokePath (shape, juce::PathStrokeType (style.outlineThickness));
    }
}
} // namespace ui_panels
