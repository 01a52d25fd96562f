#pragma once

#include "ui_core/widgets/HostedTextField.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
/** The inline field in which a knob's value is typed: Return or a loss of focus commits, Escape
    cancels. It lives inside its slider and is created only while an edit is active. */
class SliderTextEntry
{
public:
    struct Style
    {
        juce::Font font{14.0f};
        juce::Colour textColour = juce::Colours::white;
        juce::Colour caretColour = juce::Colours::white;
        juce::Colour backdropColour = juce::Colours::black.withAlpha ((juce::uint8) 178);
        float cornerRadius = 4.0f;

        bool operator== (const Style&) const = default;
    };

    explicit SliderTextEntry (juce::Slider& slider);
    ~SliderTextEntry();

    void setStyle (const Style& newStyle) { style = newStyle; }
    const Style& getStyle() const noexcept { return style; }

    /** Opens the field with the current value selected; false when an edit is already active. */
    bool tryStart();

    bool isActive() const noexcept { return active; }

    /** The field while an edit is active, else nullptr. */
    juce::TextEditor* getEditor() const noexcept { return editor.get(); }

    /** Centres the field over its slider again, after the slider was resized. */
    void updateBounds();

    /** Where the field sits in its slider (it may float in a window of its own above that place). */
    juce::Rectangle<int> getFieldBounds() const;

private:
    void finish (bool commit);

    juce::Slider& slider;
    Style style;
    std::unique_ptr<juce::TextEditor> editor;
    std::unique_ptr<HostedTextField> hostedEditor; // declared after the editor it watches, so it goes first
    bool active = false;

    JUCE_DECLARE_NON_COPYABLE (SliderTextEntry)
};
} // namespace ui_core
