#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
/** A single line of text with an optional background and focus ring. It ignores the mouse and never
    takes keyboard focus itself. */
class TextLabel : public juce::Component
{
public:
    struct Style
    {
        juce::Font font{14.0f};
        int justification = juce::Justification::centred;
        bool upperCase = false;
        juce::Colour textColour = juce::Colours::white;
        juce::Colour disabledTextColour = juce::Colours::grey;
        juce::Colour backgroundColour = juce::Colours::transparentBlack; // drawn only when not transparent
        int paddingX = 0, paddingY = 0;
        bool showFocusRing = false; // drawn while the label or a child has keyboard focus
        juce::Colour focusRingColour = juce::Colours::transparentBlack;
        float focusRingThickness = 1.0f;
        int minimumHeight = 0;

        bool operator== (const Style&) const = default;
    };

    explicit TextLabel (const juce::String& text);

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    /** Takes over a style that differs from the current one. */
    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    /** The height the text needs: the font height plus padding, at least the style's minimum. */
    int getIdealHeight() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void focusOfChildComponentChanged (FocusChangeType) override;
    void enablementChanged() override;

private:
    void updateTextArea();
    void repaintFocusRing();

    Style style;
    juce::String text;
    juce::Rectangle<int> textArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextLabel)
};

/** The style of control captions, from the current design tokens. */
TextLabel::Style makeLabelStyle();
} // namespace ui_core
