#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The number a text holds when the whole text, spaces around it aside, is one finite decimal number
    ("-12", "0.5", "+3", "1e3"); nothing for "1-8", "3x", "1.2.3", "nan", "0x10" or an empty text. */
std::optional<double> parseNumber (const juce::String& text);

/** The same for a whole number that fits an int ("512", "-3"); nothing for "2.5" or "1e3". */
std::optional<int> parseWholeNumber (const juce::String& text);
