#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace ui_core
{
/** How the two captured signals are lined up and scaled for display.

    X is delayed by latencyX and Y by latencyY samples: both are read `lead` samples before the newest
    pair, each shifted forward by its offset and, for a fractional latency, interpolated linearly
    with the following sample. The gains are the display scales in linear form.
*/
struct SignalAlignment
{
    int lead = 0;                 // ceil (max (latencyX, latencyY))
    int offsetX = 0, offsetY = 0; // floor (lead - latency)
    double fractionX = 0.0, fractionY = 0.0;
    double gainX = 1.0, gainY = 1.0;

    /** Latencies in samples (NaN or negative count as 0, at most 2^20), scales in dB (NaN counts as 0 dB,
        limited to +-400 dB). */
    static SignalAlignment from (double latencyX, double latencyY, double scaleXDb, double scaleYDb);
};

using TransferPoints = std::vector<juce::Point<double>>;

/** The number of points the live transfer plot shows. */
inline constexpr int liveTransferPointCount = 2048;

/** The live transfer plot from the newest captured pairs (x = sidechain, y = main input, oldest first,
    equal lengths): the newest aligned 2048 pairs, scaled and clamped to [-1, 1]. Fewer when fewer
    pairs are left after the alignment; none for mismatched lengths. */
TransferPoints buildLiveTransferPoints (const std::vector<double>& x, const std::vector<double>& y,
                                        const SignalAlignment& alignment);

/** The two traces of the time scope, equal in length. */
struct TimeTraces
{
    std::vector<float> x, y;
};

/** Where the scope window starts in the aligned X signal of n samples: the last rising zero crossing
    (a value at or below 0 followed by one above 0) that leaves room for `length` samples, or the newest
    window when there is none. */
int findScopeTrigger (const std::vector<double>& x, int offset, double fraction, int n, int length);

/** The time scope's traces from the newest captured pairs: a window of windowLength aligned samples
    (at least 2, at most one less than the samples left after the alignment) starting at a rising zero
    crossing of X, scaled and clamped to [-1, 1]. Empty when too few pairs are left or the lengths
    differ. */
TimeTraces buildTimeTraces (const std::vector<double>& x, const std::vector<double>& y,
                            const SignalAlignment& alignment, int windowLength);

/** The frozen transfer function as points: table[i] at x evenly spaced from xMin to xMax, unscaled and
    unclamped. Works on a vector of doubles or of std::atomic<double>. */
template <typename Table>
TransferPoints buildFrozenTransferPoints (const Table& table, double xMin, double xMax)
{
    const auto size = (int) table.size();
    TransferPoints points ((size_t) size);

    for (int i = 0; i < size; ++i)
    {
        const auto x = size > 1 ? xMin + (xMax - xMin) * i / (size - 1) : xMin;
        points[(size_t) i] = {x, static_cast<double> (table[(size_t) i])};
    }

    return points;
}
} // namespace ui_core
