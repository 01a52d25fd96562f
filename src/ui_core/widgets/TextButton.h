#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
/** A rounded text button with per-state fill, text and outline colours.

    Clicks, toggling and tooltips are juce::Button's (which already is a SettableTooltipClient); the
    button only draws itself. Its text is its own (setText), not juce::Button's button text.
*/
class TextButton : public juce::Button
{
public:
    struct Style
    {
        juce::Font font{14.0f};
        int justification = juce::Justification::centred;
        bool upperCase = false;
        juce::Colour textColour = juce::Colours::white;
        juce::Colour textHoverColour = juce::Colours::white;
        juce::Colour textDownColour = juce::Colours::lightgrey;
        juce::Colour textDisabledColour = juce::Colours::grey;
        juce::Colour textToggledColour = juce::Colours::transparentBlack; // used only when not transparent
        // Fills: each alpha is replaced by the matching alpha below.
        juce::Colour backgroundColour = juce::Colours::transparentBlack;
        juce::Colour backgroundHoverColour = juce::Colours::transparentBlack;
        juce::Colour backgroundDownColour = juce::Colours::transparentBlack;
        juce::Colour backgroundToggledColour = juce::Colours::transparentBlack;
        // Outlines: used as stored.
        juce::Colour outlineColour = juce::Colours::transparentBlack;
        juce::Colour outlineHoverColour = juce::Colours::transparentBlack;
        juce::Colour outlineDownColour = juce::Colours::transparentBlack;
        juce::Colour outlineToggledColour = juce::Colours::transparentBlack;
        juce::Colour focusColour = juce::Colours::transparentBlack; // carried for owners, not drawn
        float backgroundAlpha = 0.0f, backgroundHoverAlpha = 0.0f, backgroundDownAlpha = 0.0f;
        float toggledAlpha = 0.0f, toggledHoverAlpha = 0.0f, toggledDownAlpha = 0.0f;
        float cornerRadius = 6.0f;
        int paddingX = 10, paddingY = 6;               // text inset
        int preferredWidth = 48, preferredHeight = 28; // for the owner's layout
        int flags = 0;                                 // for the owner

        bool operator== (const Style&) const = default;
    };

    explicit TextButton (const juce::String& name);

    /** Stores and shows a text that differs from the current one. */
    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    /** Takes over a style that differs from the current one. */
    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    void resized() override;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    void updateTextArea();
    juce::Colour fillColour (bool highlighted, bool down) const;
    juce::Colour textColourFor (bool highlighted, bool down) const;
    juce::Colour outlineColourFor (bool highlighted, bool down) const;

    Style style;
    juce::String text;
    juce::Rectangle<int> textArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextButton)
};

/** The style of the buttons of dialogs, from the current design tokens. */
TextButton::Style makeDialogButtonStyle();
} // namespace ui_core
