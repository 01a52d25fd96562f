#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace ui_core
{
/** A button showing a monochrome SVG icon, recoloured for each of its states.

    The icon is drawn in black in its SVG source; black is replaced by the state colour of the style.
    Clicks, toggling and tooltips are juce::Button's (which already is a SettableTooltipClient).
*/
class IconButton : public juce::Button
{
public:
    struct Style
    {
        juce::Colour iconColour = juce::Colours::lightgrey;
        juce::Colour iconHoverColour = juce::Colours::white;
        juce::Colour iconDownColour = juce::Colours::grey;
        juce::Colour iconDisabledColour = juce::Colours::grey;
        juce::Colour backgroundColour = juce::Colours::transparentBlack; // used as stored
        juce::Colour backgroundHoverColour =
            juce::Colours::transparentBlack; // alpha from backgroundHoverAlpha
        juce::Colour backgroundDownColour = juce::Colours::transparentBlack; // alpha from backgroundDownAlpha
        juce::Colour focusRingColour = juce::Colours::transparentBlack;
        juce::Colour iconToggledColour = juce::Colours::transparentBlack; // transparent: toggled shows hover
        juce::Colour toggledOutlineColour = juce::Colours::transparentBlack;
        float backgroundHoverAlpha = 0.0f;
        float backgroundDownAlpha = 0.0f;
        float cornerRadius = 6.0f;
        int padding = 6;   // inset of the icon area
        int iconSize = 24; // side of the square icon area
        bool showFocusRing = false;

        bool operator== (const Style&) const = default;
    };

    explicit IconButton (const juce::String& name);
    ~IconButton() override;

    /** Parses the SVG text into the icon; text that does not parse leaves the button without one. */
    void setIcon (const juce::String& svgText);

    /** Takes over a style that differs from the current one. */
    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    void resized() override;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    enum StateIcon
    {
        normalIcon,
        hoverIcon,
        downIcon,
        disabledIcon,
        toggledIcon,
        stateIconCount
    };

    void rebuildStateIcons();
    void layoutStateIcons();
    juce::Drawable* iconToDraw (bool highlighted, bool down) const;

    Style style;
    std::unique_ptr<juce::Drawable> icon;
    std::array<std::unique_ptr<juce::Drawable>, stateIconCount> stateIcons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
} // namespace ui_core
