#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui_core
{
/** A styled juce::TextEditor that reports plain Return and Escape to its owner. */
class TextEditor : public juce::TextEditor // juce::TextEditor is already a SettableTooltipClient
{
public:
    struct Style
    {
        juce::Font font{14.0f};
        int justification = juce::Justification::centredLeft;
        juce::Colour textColour{juce::Colours::white};
        juce::Colour secondaryTextColour{juce::Colours::grey};
        juce::Colour tertiaryTextColour{juce::Colours::grey};
        juce::Colour highlightColour{0xffadd8e6};
        juce::Colour caretColour{juce::Colours::white};
        juce::Colour backgroundColour{0xff555555};
        juce::Colour outlineColour{juce::Colours::grey};
        juce::Colour focusedOutlineColour{0xffadd8e6};
        juce::Colour shadowColour{juce::Colours::transparentBlack};
        juce::Colour scrollbarThumbColour{juce::Colours::grey.withAlpha ((juce::uint8) 76)};
        float backgroundAlpha = 0.8f;
        float highlightAlpha = 0.3f;
        float outlineAlpha = 0.7f;
        float focusedOutlineAlpha = 0.8f;
        float shadowAlpha = 0.5f;
        float cornerRadius = 4.0f;
        int leftIndent = 8;
        int topIndent = 4;
        int preferredHeight = 28;
        bool multiLine = false;
        bool readOnly = false;

        bool operator== (const Style&) const = default;
    };

    explicit TextEditor (const juce::String& name = {});

    /** An equal style is ignored; otherwise it is applied to the editor and its scroll bars. */
    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    /** Called for Return and Escape pressed without Shift, Ctrl or Alt; such keys are consumed. */
    std::function<void()> onReturn, onEscape;

    bool keyPressed (const juce::KeyPress& key) override;

private:
    void applyStyle (bool justificationChanged, bool indentsChanged);

    Style style;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextEditor)
};

/** The style of the editor's text fields, from the current design tokens. */
TextEditor::Style makeTextEditorStyle();
} // namespace ui_core
