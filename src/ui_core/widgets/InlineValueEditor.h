#pragma once

#include "ui_core/widgets/HostedTextField.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui_core
{
/** True when a slider only takes whole numbers (its interval is 1 or more). */
bool hasWholeNumberInterval (const juce::Slider& slider);

/** A borderless, transparent, centred text editor for typing a value over a control. */
std::unique_ptr<juce::TextEditor> makeInlineValueEditor (const juce::Font& font, juce::Colour textColour,
                                                         juce::Colour caretColour);

/** Return and the user's leaving the field end the edit with `finish (true)`, Escape with `finish (false)`;
    the field moving into or out of its floating window does not end it. */
void routeInlineValueEditorKeys (juce::TextEditor& editor, HostedTextField& hosted,
                                 std::function<void (bool commit)> finish);

/** The value a typed text stands for: parsed (unparsable text gives 0), rounded to the nearest multiple
    of the slider's interval and clamped to its range. */
double valueFromTypedText (const juce::Slider& slider, const juce::String& text);
} // namespace ui_core
