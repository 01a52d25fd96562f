#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
/** True when a slider only takes whole numbers (its interval is 1 or more). */
bool hasWholeNumberInterval (const juce::Slider& slider);

/** A borderless, transparent, centred text editor for typing a value over a control. */
std::unique_ptr<juce::TextEditor> makeInlineValueEditor (const juce::Font& font, juce::Colour textColour,
                                                         juce::Colour caretColour);

/** The value a typed text stands for: parsed (unparsable text gives 0), rounded to the nearest multiple
    of the slider's interval and clamped to its range. */
double valueFromTypedText (const juce::Slider& slider, const juce::String& text);
} // namespace ui_core
