/*
 * Helpers for controls that let the user type a value over themselves. One builds a plain centred
 * editor, one routes its keys and the field's losing of the user to a single finish callback, and
 * one turns the typed text into a value the slider accepts.
 */
#include "ui_core/widgets/InlineValueEditor.h"

#include <cmath>

namespace ui_core
{
bool hasWholeNumberInterval (const juce::Slider& slider)
{
    // The threshold sits just under 1, so an interval of 1 that carries a tiny rounding error
    // still counts as whole.
    return slider.getInterval() >= 0.999999999;
}

std::unique_ptr<juce::TextEditor> makeInlineValueEditor (const juce::Font& font, juce::Colour textColour,
                                                         juce::Colour caretColour)
{
    auto editor = std::make_unique<juce::TextEditor>();
    editor->setFont (font);
    editor->setColour (juce::TextEditor::textColourId, textColour);
    editor->setColour (juce::CaretComponent::caretColourId, caretColour);
    editor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor->setJustification (juce::Justification::centred);
    return editor;
}

void routeInlineValueEditorKeys (juce::TextEditor& editor, HostedTextField& hosted,
                                 std::function<void (bool commit)> finish)
{
    // Each handler holds its own copy of finish, so the caller's function object need not outlive
    // this call.
    editor.onReturnKey = [finish] { finish (true); };
    editor.onEscapeKey = [finish] { finish (false); };
    hosted.onUserLeft = [finish] { finish (true); };
}

double valueFromTypedText (const juce::Slider& slider, const juce::String& text)
{
    auto value = text.trim().getDoubleValue();

    if (const auto interval = slider.getInterval(); interval > 0.0)
        value = std::round (value / interval) * interval;

    return juce::jlimit (slider.getMinimum(), slider.getMaximum(), value);
}
} // namespace ui_core
