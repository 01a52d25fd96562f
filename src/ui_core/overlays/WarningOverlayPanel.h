#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
/** The card shown over the plot when the sidechain is not connected: a title, an explanation, a
    signal-flow sketch and instructions. It lets clicks pass through to what lies below.
*/
class WarningOverlayPanel : public juce::Component
{
public:
    struct Style
    {
        juce::Colour backgroundColour{0xff242424};
        juce::Colour borderColour{0xff333333};
        float cornerRadius = 12.0f;
        float borderThickness = 1.0f;
        int padding = 24;
        int titleGap = 8;
        juce::Colour titleColour{0xffb3b3b3};
        juce::Font titleFont{16.0f};
        juce::Colour messageColour{0xff6b6b6b};
        juce::Font messageFont{12.0f};
        juce::Colour diagramBoxColour{0xff6b6b6b};
        juce::Colour diagramLineColour{0xff6b6b6b};
        juce::Font diagramFont{10.0f};
        int diagramHeight = 100;
        int sectionGap = 16;

        bool operator== (const Style&) const = default;
    };

    WarningOverlayPanel();

    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    void setTitle (const juce::String& text);
    void setMessage (const juce::String& text);
    void setInstructions (const juce::String& text);

    /** The height the card needs at a width of 400 px. */
    int getIdealHeight() const;

    void paint (juce::Graphics& g) override;

private:
    juce::TextLayout layoutParagraph (const juce::String& text, float width) const;
    int titleHeight() const;

    Style style;
    juce::String title, message, instructions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WarningOverlayPanel)
};

/** The warning card's style, from the current design tokens. */
WarningOverlayPanel::Style makeWarningStyle();
} // namespace ui_core
