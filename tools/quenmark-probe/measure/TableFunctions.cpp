/*
 * Reads and describes a transfer table whose points lie evenly over -1...1, for the summary, the
 * polarity check and the CSV output.
 */
#include "measure/TableFunctions.h"

#include <cmath>

double tableX (size_t k, size_t tableSize)
{
    // For 5 points, k = 0...4 gives -1, -0.5, 0, 0.5 and 1.
    return -1.0 + 2.0 * (double) k / (double) (tableSize - 1);
}

double lookUpTable (const std::vector<double>& table, double x)
{
    if (table.empty())
        return 0.0;

    if (table.size() == 1 || std::isnan (x))
        return table.front();

    const auto last = table.size() - 1;
    // For 5 points and x = 0.3: position = 1.3 × 0.5 × 4 = 2.6, so k = 2 and fraction = 0.6. At x
    // = 1, position 4 clamps k to 3 with fraction 1, returning table[4].
    const auto position = (juce::jlimit (-1.0, 1.0, x) + 1.0) * 0.5 * (double) last;
    const auto k = std::min ((size_t) position, last - 1);
    const auto fraction = position - (double) k;
    return table[k] + fraction * (table[k + 1] - table[k]);
}

juce::String describeMonotonicity (const std::vector<double>& table)
{
    constexpr double flatStep = 1.0e-7;
    int direction = 0, turns = 0;
    bool rises = false, falls = false;

    for (size_t k = 1; k < table.size(); ++k)
    {
        // Steps below single-precision resolution (a preset stores floats) count as flat.
        const auto step = table[k] - table[k - 1];
        // Flat steps are skipped without resetting direction, so a plateau between two rising runs
        // is not a turn.
        const auto d = step > flatStep ? 1 : (step < -flatStep ? -1 : 0);

        if (d == 0)
            continue;

        rises = rises || d > 0;
        falls = falls || d < 0;

        // A turn is counted only when a non-flat step opposes the last non-flat one.
        if (direction != 0 && d != direction)
            ++turns;

        direction = d;
    }

    if (! rises && ! falls)
        return "constant";

    if (turns == 0)
        return rises ? "monotonic, rising" : "monotonic, falling";

    return "not monotonic (" + juce::String (turns) + (turns == 1 ? " turn)" : " turns)");
}

bool invertsPolarity (const std::vector<double>& table)
{
    return lookUpTable (table, 0.25) < lookUpTable (table, -0.25);
}

juce::String tableToCsv (const std::vector<double>& table)
{
    juce::MemoryOutputStream csv;
    csv << "x,y\n";

    for (size_t k = 0; k < table.size(); ++k)
        csv << juce::String (tableX (k, table.size()), 9) << "," << juce::String (table[k], 9) << "\n";

    return csv.toString();
}
