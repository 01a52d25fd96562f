/*
 * Turns option text into a double or an int. Both parsers trim surrounding spaces and reject any
 * character outside a small set of digits and signs. They then strip one leading plus, which
 * std::from_chars refuses, and accept the value only when from_chars reads the whole text without
 * error.
 */
#include "options/NumberText.h"

#include <charconv>
#include <cmath>

namespace
{
/** The digits and signs std::from_chars reads, which takes no leading plus. */
std::string withoutLeadingPlus (const juce::String& trimmed)
{
    const auto text = trimmed.toStdString();
    // "+5" becomes "5", but "+-5" and "++5" keep their plus, so from_chars stops at it and the
    // text is rejected instead of being read as "-5".
    return text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+' ? text.substr (1) : text;
}
} // namespace

std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim();

    // from_chars alone would also read "inf", "nan" and hexadecimal.
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789+-.eE"))
        return std::nullopt;

    const auto digits = withoutLeadingPlus (trimmed);
    double value = 0.0;
    const auto [end, error] = std::from_chars (digits.data(), digits.data() + digits.size(), value);

    if (error != std::errc() || end != digits.data() + digits.size() || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

std::optional<int> parseWholeNumber (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789+-"))
        return std::nullopt;

    const auto digits = withoutLeadingPlus (trimmed);
    int value = 0;
    const auto [end, error] = std::from_chars (digits.data(), digits.data() + digits.size(), value);

    // A text outside int's range, such as "99999999999", makes from_chars report
    // result_out_of_range, so nothing is returned.
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;

    return value;
}
