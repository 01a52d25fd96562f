/*
 * Keeps one recoloured copy of the parsed SVG icon for each button state. The copies are rebuilt
 * when the icon or style changes and re-placed on every resize. paintButton fills a rounded
 * background chosen by state, draws the copy that iconToDraw picks, then adds the focus ring and
 * the toggled outline on top.
 */
#include "ui_core/widgets/IconButton.h"

#include "ui_core/widgets/IconRecolouring.h"

namespace ui_core
{
IconButton::IconButton (const juce::String& name)
    : juce::Button (name)
{
    setWantsKeyboardFocus (true);
}

IconButton::~IconButton() = default;

void IconButton::setIcon (const juce::String& svgText)
{
    icon = parseSvgIcon (svgText);
    rebuildStateIcons();
    repaint();
}

void IconButton::setStyle (const Style& newStyle)
{
    // An equal style skips rebuilding all five copies and the repaint.
    if (newStyle == style)
        return;

    style = newStyle;
    rebuildStateIcons();
    repaint();
}

void IconButton::rebuildStateIcons()
{
    const auto* base = icon.get();
    stateIcons[normalIcon] = recolouredCopy (base, style.iconColour);
    stateIcons[hoverIcon] = recolouredCopy (base, style.iconHoverColour);
    stateIcons[downIcon] = recolouredCopy (base, style.iconDownColour);
    stateIcons[disabledIcon] = recolouredCopy (base, style.iconDisabledColour);
    stateIcons[toggledIcon] = recolouredCopy (base, style.iconToggledColour);
    layoutStateIcons();
}

void IconButton::resized()
{
    layoutStateIcons();
}

void IconButton::layoutStateIcons()
{
    // With a non-positive iconSize the copies keep whatever transform they last had.
    if (style.iconSize <= 0)
        return;

    // This centres the icon inside the padded area. For example, width 40, padding 6 and iconSize
    // 24 give (40 − 12) / 2 + 6 − 12 = 8, so the icon spans 8 to 32. An extent smaller than twice
    // the padding counts as 0, which can make the offset negative.
    const auto offset = [this] (int extent)
    {
        return (float) juce::jmax (0, extent - 2 * style.padding) / 2.0f + (float) style.padding -
               (float) style.iconSize / 2.0f;
    };

    const juce::Rectangle<float> area (offset (getWidth()), offset (getHeight()), (float) style.iconSize,
                                       (float) style.iconSize);

    for (auto& stateIcon : stateIcons)
        if (stateIcon != nullptr)
            stateIcon->setTransformToFit (area, juce::RectanglePlacement::centred);
}

juce::Drawable* IconButton::iconToDraw (bool highlighted, bool down) const
{
    if (! isEnabled())
        return stateIcons[disabledIcon].get();

    // The toggled state outranks down and hover. When there is no toggled copy, the hover copy is
    // used instead.
    if (getToggleState())
        return stateIcons[toggledIcon] != nullptr ? stateIcons[toggledIcon].get()
                                                  : stateIcons[hoverIcon].get();

    if (down)
        return stateIcons[downIcon].get();

    return highlighted ? stateIcons[hoverIcon].get() : stateIcons[normalIcon].get();
}

void IconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    auto fill = style.backgroundColour;

    // Disabled beats down, which beats hover. Only the hover alpha is clamped to zero or above.
    if (! isEnabled())
        fill = juce::Colours::transparentBlack;
    else if (down)
        fill = style.backgroundDownColour.withAlpha (style.backgroundDownAlpha);
    else if (highlighted)
        fill = style.backgroundHoverColour.withAlpha (juce::jmax (0.0f, style.backgroundHoverAlpha));

    const auto bounds = getLocalBounds().toFloat();
    g.setColour (fill);
    g.fillRoundedRectangle (bounds, style.cornerRadius);

    if (auto* drawable = iconToDraw (highlighted, down))
        drawable->draw (g, 1.0f);

    // A half-pixel inset keeps the 1-pixel strokes inside the bounds.
    const auto outline = bounds.reduced (0.5f);

    if (style.showFocusRing && hasKeyboardFocus (true))
    {
        g.setColour (style.focusRingColour);
        g.drawRoundedRectangle (outline, style.cornerRadius, 1.0f);
    }

    // The toggled outline comes after the focus ring, so it covers the ring where they overlap.
    if (getToggleState())
    {
        g.setColour (style.toggledOutlineColour);
        g.drawRoundedRectangle (outline, style.cornerRadius, 1.0f);
    }
}
} // namespace ui_core
