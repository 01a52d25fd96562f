/*
 * Lines up the newest captured X and Y samples under two latencies before a fit. alignForFit
 * advances both signals against one common whole-sample delay; offsetFor splits each advance into
 * whole and fractional parts, run copies the slice the whole part selects, and when either
 * fraction is not negligible advanceAndTrim shifts by it and drops the edge values it cannot
 * interpolate.
 */
#include "FitAlignment.h"

#include "estimation/Smoothing.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double fractionThreshold = 1.0e-9;

// Values at each end that fractionalAdvance leaves uninterpolated.
constexpr int uninterpolatedEdge = 2;

struct Offset
{
    int whole;
    double fraction;
};

// Floor keeps the fraction in [0, 1): common 2 and latency 1.25 give advance 0.75, so whole 0 and
// fraction 0.75.
Offset offsetFor (double common, double latency)
{
    const auto advance = common - latency;
    const auto whole = std::floor (advance);
    return {(int) whole, advance - whole};
}

std::vector<double> run (const std::vector<double>& captured, int start, int count)
{
    return {captured.begin() + start, captured.begin() + start + count};
}

void advanceAndTrim (std::vector<double>& v, double fraction)
{
    fractionalAdvance (v, fraction);
    v.erase (v.end() - uninterpolatedEdge, v.end());
    v.erase (v.begin(), v.begin() + uninterpolatedEdge);
}
} // namespace

AlignedPairs alignForFit (const std::vector<double>& capturedX, const std::vector<double>& capturedY,
                          int length, double latencyX, double latencyY)
{
    const auto size = (int) std::min (capturedX.size(), capturedY.size());
    const auto n = std::min (size, length);
    const auto start = size - n;

    // Both signals are advanced against a common delay, so equal latencies never shift X against Y.
    const auto common = std::ceil (std::max (latencyX, latencyY));
    const auto offsetX = offsetFor (common, latencyX);
    const auto offsetY = offsetFor (common, latencyY);
    const bool interpolate = offsetX.fraction > fractionThreshold || offsetY.fraction > fractionThreshold;

    // With n 100 and latencies 1.25 and 0, common is 2 and X needs interpolation, so m is 96 and
    // kept is 92.
    const auto m = n - (interpolate ? uninterpolatedEdge : 0) - (int) common;
    const auto kept = interpolate ? m - 2 * uninterpolatedEdge : m;

    if (m < 1 || kept < 1)
        return {};

    AlignedPairs pairs{run (capturedX, start + offsetX.whole, m), run (capturedY, start + offsetY.whole, m)};

    if (interpolate)
    {
        advanceAndTrim (pairs.x, offsetX.fraction);
        advanceAndTrim (pairs.y, offsetY.fraction);
    }

    return pairs;
}
