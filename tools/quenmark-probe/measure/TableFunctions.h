#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Operations on a transfer-function table: values y_k at x_k = -1 + 2k / (size - 1). */

/** x of table point k. */
double tableX (size_t k, size_t tableSize);

/** The table's value at x: linear interpolation between table points, x clamped to -1...1. */
double lookUpTable (const std::vector<double>& table, double x);

/** How the curve runs: "rising", "falling", "constant" or "not monotonic (n turns)". */
juce::String describeMonotonicity (const std::vector<double>& table);

/** True when the curve falls through its middle, from x = -0.25 to 0.25: the device turns the signal's
    polarity over, as an inverting unit (or a swapped cable) does. A curve that folds back further out
    still counts by its middle. */
bool invertsPolarity (const std::vector<double>& table);

/** The CSV form: a header "x,y" and one line per table point. */
juce::String tableToCsv (const std::vector<double>& table);
