/*
 * Shows the tooltip of whatever lies under the mouse inside a watched component, polling on a
 * timer and ignoring clicks itself. A tooltip change resets the display. Text wider than the
 * padded area scrolls one pixel per fast tick after a hold at the start, holds at the end, then
 * jumps back and holds again.
 */
#include "ui_core/displays/TooltipDisplayPanel.h"

#include <cmath>

namespace ui_core
{
namespace
{
    constexpr int idleInterval = 100;
    constexpr int scrollInterval = 33;
    constexpr int holdLength = 60; // ticks at each end of a scroll, about two seconds
} // namespace

TooltipDisplayPanel::TooltipDisplayPanel()
{
    setInterceptsMouseClicks (false, false);
    startTimer (idleInterval);
}

TooltipDisplayPanel::~TooltipDisplayPanel() = default;

void TooltipDisplayPanel::setStyle (const Style& newStyle)
{
    style = newStyle;
    repaint();
}

void TooltipDisplayPanel::setWatchedComponent (juce::Component* component)
{
    watchedComponent = component;
}

juce::String TooltipDisplayPanel::tooltipUnderMouse() const
{
    auto* watched = watchedComponent.getComponent();

    if (watched == nullptr)
        return {};

    // JUCE reports the mouse in logical desktop coordinates already.
    const auto screenPosition = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    const auto local = watched->getLocalPoint (nullptr, screenPosition).roundToInt();

    // Walks up from the deepest component under the mouse to the first TooltipClient, so a plain
    // child inside a tooltip-bearing parent shows the parent's tooltip, even when that tooltip is
    // empty.
    for (auto* c = watched->getComponentAt (local); c != nullptr; c = c->getParentComponent())
        if (auto* client = dynamic_cast<juce::TooltipClient*> (c))
            return client->getTooltip();

    return {};
}

float TooltipDisplayPanel::textWidth() const
{
    return style.font.getStringWidthFloat (currentText);
}

float TooltipDisplayPanel::availableWidth() const
{
    return (float) (getWidth() - 2 * style.paddingX);
}

void TooltipDisplayPanel::tick()
{
    // Any change, including to empty when the mouse leaves, cancels scrolling and returns to the
    // slow idle timer.
    if (auto text = tooltipUnderMouse(); text != currentText)
    {
        currentText = text;
        scrollOffset = 0.0f;
        scrolling = false;
        startTimer (idleInterval);
        repaint();
        return;
    }

    if (currentText.isEmpty())
        return;

    const auto overflow = textWidth() - availableWidth();

    // When the text fits again, for example after the panel widens, scrolling stops and the offset
    // returns to zero.
    if (overflow <= 0.0f)
    {
        if (scrolling)
        {
            scrolling = false;
            scrollOffset = 0.0f;
            startTimer (idleInterval);
        }

        return;
    }

    // On entering scroll mode, the timer switches to the fast rate and the start is held before
    // the text moves.
    if (! scrolling)
    {
        scrolling = true;
        scrollOffset = 0.0f;
        holdTicks = holdLength;
        startTimer (scrollInterval);
    }

    // With 40 pixels of overflow, 60 hold ticks pass, then 40 ticks move the text one pixel each;
    // it then holds 60 ticks at the end, snaps back to zero and holds 60 more.
    if (holdTicks < 1)
    {
        scrollOffset += 1.0f;

        if (scrollOffset >= overflow)
        {
            scrollOffset = overflow;
            holdTicks = holdLength;
        }

        repaint();
    }
    else if (--holdTicks == 0 && scrollOffset >= overflow)
    {
        scrollOffset = 0.0f;
        holdTicks = holdLength;
        repaint();
    }
}

void TooltipDisplayPanel::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (style.backgroundColour.withMultipliedAlpha (style.backgroundOpacity));

    // Only rounded panels get an outline; square ones are simply filled.
    if (style.cornerRadius > 0.0f)
    {
        g.fillRoundedRectangle (bounds, style.cornerRadius);

        if (const auto t = style.outlineThickness; t > 0.0f)
        {
            g.setColour (style.outlineColour);
            g.drawRoundedRectangle (bounds.reduced (t / 2.0f), style.cornerRadius, t);
        }
    }
    else
    {
        g.fillAll();
    }

    if (currentText.isEmpty())
        return;

    g.setColour (style.textColour);
    g.setFont (style.font);

    const auto width = textWidth();
    const juce::Rectangle<float> area ((float) style.paddingX, 0.0f, availableWidth(), bounds.getHeight());

    if (width <= area.getWidth())
    {
        g.drawText (currentText, area, juce::Justification (12), false);
        return;
    }

    // One spare pixel keeps the last glyph from being dropped by rounding.
    g.reduceClipRegion (area.toNearestInt());
    g.drawText (currentText,
                juce::Rectangle<float> (area.getX() - scrollOffset, 0.0f, std::ceil (width) + 1.0f,
                                        bounds.getHeight()),
                juce::Justification (33), false);
}
} // namespace ui_core
