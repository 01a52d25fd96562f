/*
 * Paints a panel with rounded bottom corners whose fill and outline follow the hover, press and
 * active states, then hands a caption row and a value row to the derived class to fill with text.
 * When the pointer enters, a 100 ms timer starts calling checkActivation. That check keeps the
 * display active while the pointer is inside it or while the owner's callbacks say the popup is
 * hovered or busy, and it fires onActivate or onDeactivate only when the state changes. Values
 * stored from any thread come through valueStored, which repaints on the message thread.
 */
#include "ui_core/displays/ValueDisplay.h"

namespace ui_core
{
namespace
{
    // mouseExit never stops this timer, so its ticks are what later find the pointer gone and
    // deactivate the display.
    constexpr int activationCheckInterval = 100;
}

ValueDisplay::ValueDisplay() = default;

ValueDisplay::~ValueDisplay() = default;

void ValueDisplay::setStyle (const DisplayStyle& newStyle)
{
    // An equal style returns early, so it costs no repaint.
    if (newStyle == style)
        return;

    style = newStyle;
    repaint();
}

void ValueDisplay::valueStored()
{
    // On the message thread the display repaints at once. From any other thread, such as the audio
    // thread, the repaint is deferred through triggerAsyncUpdate, and handleAsyncUpdate then does
    // it.
    if (callerIsMessageThread())
        repaint();
    else
        triggerAsyncUpdate();
}

juce::Path ValueDisplay::shape (float w, float h, float cornerRadius)
{
    // The radii are clamped to half the size so the two bottom curves cannot cross. For example, w
    // 40, h 6 and radius 4 give rx 4 and ry 3.
    const auto rx = juce::jmin (w / 2.0f, cornerRadius);
    const auto ry = juce::jmin (h / 2.0f, cornerRadius);

    juce::Path p;
    p.startNewSubPath (0.0f, 0.0f);
    p.lineTo (w, 0.0f);
    p.lineTo (w, h - ry);
    // Placing the control points 0.45 of a radius from the corner bends each bottom corner into
    // roughly a quarter ellipse of rx by ry. The top edge stays square.
    p.cubicTo (w, h - 0.45f * ry, w - 0.45f * rx, h, w - rx, h);
    p.lineTo (rx, h);
    p.cubicTo (0.45f * rx, h, 0.0f, h - 0.45f * ry, 0.0f, h - ry);
    p.closeSubPath();
    return p;
}

void ValueDisplay::paint (juce::Graphics& g)
{
    const auto enabled = isEnabled();
    const auto textAlpha = enabled ? 1.0f : 0.4f;
    const auto outline = shape ((float) getWidth(), (float) getHeight(), style.cornerRadius);

    auto fill = style.fillColour.withAlpha (style.fillAlpha);

    // Pressed wins over hover and active. A disabled display always keeps the base fill, whatever
    // the mouse does.
    if (enabled && pressed)
        fill = style.pressedFillColour.withAlpha (style.pressedFillAlpha);
    else if (enabled && (hovering || active))
        fill = style.hoverFillColour.withAlpha (style.hoverFillAlpha);

    g.setColour (fill);
    g.fillPath (outline);

    if (enabled && (active || hovering))
    {
        g.setColour (style.outlineColour.withAlpha (style.outlineAlpha));
        g.strokePath (outline, juce::PathStrokeType (style.outlineThickness));
    }

    // Inner sizes are clamped at zero, so padding larger than the display gives empty rows instead
    // of negative ones. The caption takes the lower half, and the gap is at most 2 px. For
    // example, height 40 with paddingY 6 gives innerH 28, caption 14 and gap 2, so the value row
    // is 12 high at y 22.
    const auto innerW = juce::jmax (0, getWidth() - 2 * style.paddingX);
    const auto innerH = juce::jmax (0, getHeight() - 2 * style.paddingY);
    const auto captionH = innerH / 2;
    const auto gap = juce::jmin (innerH - captionH, 2);

    const Rows rows{{style.paddingX, style.paddingY, innerW, captionH},
                    {style.paddingX, style.paddingY + captionH + gap, innerW, innerH - captionH - gap}};

    paintRows (g, rows, style.captionColour.withMultipliedAlpha (textAlpha),
               style.valueColour.withMultipliedAlpha (textAlpha));
}

void ValueDisplay::drawRowText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
{
    // One line with a minimum horizontal scale of 1.0, so long text is never squashed to fit.
    g.drawFittedText (text, area, juce::Justification::centred, 1, 1.0f);
}

void ValueDisplay::mouseEnter (const juce::MouseEvent&)
{
    // A pointer that enters while the display is disabled is ignored here; enablementChanged picks
    // it up later.
    if (isEnabled())
        startHovering();
}

void ValueDisplay::startHovering()
{
    hovering = true;
    repaint();
    startTimer (activationCheckInterval);
    // Checks at once so activation does not wait for the first 100 ms tick.
    checkActivation();
}

void ValueDisplay::enablementChanged()
{
    // JUCE does not repaint when the enabled state changes (also an ancestor's), but the display draws
    // it. A pointer that entered while the display was disabled was ignored; enabled, it counts.
    repaint();

    if (isEnabled() && ! hovering && isMouseOver())
        startHovering();
}

void ValueDisplay::mouseExit (const juce::MouseEvent&)
{
    // Only the hover look ends here. The active state stays until a timer tick finds neither the
    // display nor the popup under the pointer.
    hovering = false;
    repaint();
}

void ValueDisplay::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void ValueDisplay::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

void ValueDisplay::checkActivation()
{
    // Uses the live mouse position rather than the hovering flag. A callback that is not set
    // counts as false.
    const auto inside = getLocalBounds().contains (getMouseXYRelative());
    const auto popupHovered = isPopupHovered != nullptr && isPopupHovered();
    const auto popupBusy = isPopupBusy != nullptr && isPopupBusy();

    // Either popup condition keeps the display active, so moving from the display onto the panel
    // it revealed does not hide that panel.
    if (inside || popupHovered || popupBusy)
    {
        if (! active)
        {
            active = true;
            if (onActivate != nullptr)
                onActivate();
            repaint();
        }
    }
    else if (active)
    {
        active = false;
        if (onDeactivate != nullptr)
            onDeactivate();
        repaint();
    }
}
} // namespace ui_core
