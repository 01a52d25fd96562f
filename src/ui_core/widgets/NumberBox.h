#pragma once

#include "ui_core/widgets/HostedTextField.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
/** A compact box showing a caption over a value. Dragging vertically changes the value (finer with
    Shift); a click without movement or a double-click opens an inline field to type it in.

    Value, range and attachments are juce::Slider's; drawing and mouse handling are the box's own.
*/
class NumberBox : public juce::Slider
{
public:
    struct Style
    {
        juce::Font valueFont{14.0f};
        juce::Font captionFont{14.0f};
        int justification = juce::Justification::centred;
        juce::Colour captionColour = juce::Colours::grey;
        juce::Colour valueColour = juce::Colours::white;
        juce::Colour editTextColour = juce::Colours::white;
        int captionGap = 2;
        juce::Colour fillColour = juce::Colours::transparentBlack;
        float fillAlpha = 0.0f;
        juce::Colour hoverFillColour = juce::Colours::transparentBlack;
        float hoverFillAlpha = 0.05f;
        juce::Colour dragFillColour = juce::Colours::transparentBlack;
        float dragFillAlpha = 0.1f;
        juce::Colour editFillColour = juce::Colours::black;
        float editFillAlpha = 0.3f;
        juce::Colour outlineColour = juce::Colours::transparentBlack;
        float outlineAlpha = 0.0f;
        juce::Colour activeOutlineColour = juce::Colours::lightgrey;
        float activeOutlineAlpha = 0.8f;
        juce::Colour editOutlineColour = juce::Colours::white;
        float editOutlineAlpha = 0.5f;
        float outlineThickness = 1.0f;
        float cornerRadius = 4.0f;
        int paddingX = 10, paddingY = 6;
        float dragSensitivity = 4.0f; // hundreds of pixels of travel for the full range
        juce::String suffix = " samples";

        bool operator== (const Style&) const = default;
    };

    explicit NumberBox (const juce::String& caption);
    ~NumberBox() override;

    /** Takes over a style that differs from the current one, including its value suffix. */
    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    /** Opens the inline field with the current value selected; nothing happens while it is open. */
    void startTextEditing();

    bool isEditing() const noexcept { return editing; }
    juce::TextEditor* getEditor() const noexcept { return editor.get(); }

    /** The value as the box shows it, with its suffix. */
    juce::String getValueText() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void valueChanged() override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

private:
    void anchorDrag (int y, bool shiftHeld);
    void finishTextEditing (bool commit);
    juce::Rectangle<int> innerArea() const;

    Style style;
    juce::String caption;
    juce::String suffix;
    std::unique_ptr<juce::TextEditor> editor;
    std::unique_ptr<HostedTextField> hostedEditor; // declared after the editor it watches, so it goes first
    bool hovering = false, dragging = false, editing = false;
    bool movedSincePress = false;
    int dragStartY = 0;
    double dragStartValue = 0.0;
    bool dragShiftHeld = false;
    std::unique_ptr<ScopedDragNotification> dragGesture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NumberBox)
};

/** The number box style from the current design tokens. */
NumberBox::Style makeNumberBoxStyle();
} // namespace ui_core
