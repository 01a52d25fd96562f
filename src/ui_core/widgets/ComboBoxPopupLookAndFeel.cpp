/*
 * Keeps a look-and-feel's popup-menu colours in step with a PopupMenuStyle, copying four colours
 * on construction and on each differing setStyle, while the font is read from the style on every
 * request.
 */
#include "ui_core/widgets/ComboBoxPopupLookAndFeel.h"

namespace ui_core
{
ComboBoxPopupLookAndFeel::ComboBoxPopupLookAndFeel()
{
    // Applies the default style so menus are coloured before any setStyle call.
    applyColours();
}

void ComboBoxPopupLookAndFeel::setStyle (const PopupMenuStyle& newStyle)
{
    if (newStyle == style)
        return;

    style = newStyle;
    applyColours();
}

juce::Font ComboBoxPopupLookAndFeel::getPopupMenuFont()
{
    return style.font;
}

void ComboBoxPopupLookAndFeel::applyColours()
{
    setColour (juce::PopupMenu::backgroundColourId, style.backgroundColour);
    setColour (juce::PopupMenu::textColourId, style.textColour);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, style.highlightedBackgroundColour);
    setColour (juce::PopupMenu::highlightedTextColourId, style.highlightedTextColour);
}
} // namespace ui_core
