#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
/** The look of a popup menu, shared by the combo boxes, the plot's context menu and the logo menu. */
struct PopupMenuStyle
{
    juce::Font font{14.0f};
    juce::Colour backgroundColour{0xff555555};
    juce::Colour outlineColour{juce::Colours::grey};
    juce::Colour textColour{juce::Colours::white};
    juce::Colour highlightedTextColour{juce::Colours::white};
    juce::Colour pressedTextColour{juce::Colours::white};
    juce::Colour disabledTextColour{juce::Colours::grey};
    juce::Colour highlightedBackgroundColour{juce::Colours::grey.withAlpha ((juce::uint8) 76)};
    juce::Colour pressedBackgroundColour{juce::Colours::grey.withAlpha ((juce::uint8) 128)};
    float cornerRadius = 6.0f;
    int paddingX = 12;
    int paddingY = 6;

    bool operator== (const PopupMenuStyle&) const = default;
};

/** The style of the editor's menus, from the current design tokens. */
PopupMenuStyle makeMenuStyle();
} // namespace ui_core
