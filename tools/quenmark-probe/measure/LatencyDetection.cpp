/*
 * Finds the delay of the output behind the input by normalised cross-correlation over the lags
 * from -(maxLag+1) to maxLag+1, summed directly. A Hann-weighted window of the output, placed so
 * that the input covers it at every lag, is correlated against the shifted input. The polarity is
 * given or judged from the correlation, then of the local maxima near the best the one nearest the
 * expected delay is taken and refined to a fraction of a sample by a parabola through its
 * neighbours.
 */
#include "measure/LatencyDetection.h"

#include <algorithm>
#include <cmath>
#include <juce_core/juce_core.h>

namespace
{
// Peaks at 90% of the best or more count as near-equal; the same ratio judges the polarity.
constexpr double nearEqualRatio = 0.9;

std::vector<double> withoutMean (const float* samples, int n)
{
    double sum = 0.0;

    for (int i = 0; i < n; ++i)
        sum += (double) samples[i];

    std::vector<double> result ((size_t) n);
    const auto mean = sum / n;

    for (int i = 0; i < n; ++i)
        result[(size_t) i] = (double) samples[i] - mean;

    return result;
}
} // namespace

LatencyEstimate detectLatency (const std::vector<float>& input, const std::vector<float>& output, int maxLag,
                               double expectedDelay, Polarity polarity)
{
    // One lag beyond maxLag on each side, so that a peak at +-maxLag has a neighbour on both sides.
    const auto reach = maxLag + 1;
    const auto total = (int) std::min (input.size(), output.size());
    // The window leaves reach + 1 samples at each end: 1000 samples with maxLag 10 give reach 11,
    // start 12 and a window of 976.
    const auto windowLength = total - 2 * (reach + 1);

    // An empty lag range or a window under 64 samples gives the default, invalid estimate.
    if (maxLag < 1 || windowLength < 64)
        return {};

    // The output's window sits in the middle so that the input is available at every lag.
    const auto start = reach + 1;
    // The whole input keeps its samples, since each lag reads a different stretch of it.
    const auto x = withoutMean (input.data(), total);
    const auto y = withoutMean (output.data() + start, windowLength);

    std::vector<double> weightedY ((size_t) windowLength);
    std::vector<double> window ((size_t) windowLength);
    double outputEnergy = 0.0;

    for (int t = 0; t < windowLength; ++t)
    {
        // A Hann window, sampled at bin centres, so the window's edges add little to the
        // correlation.
        window[(size_t) t] =
            0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * (t + 0.5) / windowLength);
        weightedY[(size_t) t] = window[(size_t) t] * y[(size_t) t];
        outputEnergy += weightedY[(size_t) t] * y[(size_t) t];
    }

    if (outputEnergy <= 0.0)
        return {};

    const auto numLags = 2 * reach + 1;
    std::vector<double> correlation ((size_t) numLags);

    for (int l = 0; l < numLags; ++l)
    {
        const auto lag = l - reach;
        // xs[t] is the input at start + t - lag, so a positive lag pairs the output with earlier
        // input: the output late.
        const auto* xs = x.data() + start - lag;
        double cross = 0.0, inputEnergy = 0.0;

        for (int t = 0; t < windowLength; ++t)
        {
            cross += weightedY[(size_t) t] * xs[t];
            inputEnergy += window[(size_t) t] * xs[t] * xs[t];
        }

        // The input energy is weighted by the same window, which keeps each value between -1 and
        // 1.
        correlation[(size_t) l] = inputEnergy > 0.0 ? cross / std::sqrt (inputEnergy * outputEnergy) : 0.0;
    }

    // Turned over, the correlation of an inverting device peaks where a normal one's does.
    const auto [lowest, highest] = std::minmax_element (correlation.begin(), correlation.end());
    // With the polarity unknown, the signal is inverted when the highest value falls below 90% of
    // the deepest trough: highest 0.5 and lowest -0.8 give inverted, since 0.5 < 0.72.
    const bool inverted = polarity == Polarity::inverted ||
                          (polarity == Polarity::unknown && *highest < nearEqualRatio * -*lowest);

    if (inverted)
        for (auto& c : correlation)
            c = -c;

    const auto best = *std::max_element (correlation.begin(), correlation.end());

    // A best value that is not positive, or not a number, gives an invalid estimate.
    if (! (best > 0.0))
        return {};

    // Of the peaks as high as the best (a periodic signal has one per period), the nearest to the
    // expected delay.
    int peak = -1;
    std::vector<int> nearEqualPeaks;

    // The end lags are skipped so each candidate has two neighbours; this is why reach lies one
    // beyond maxLag.
    for (int l = 1; l + 1 < numLags; ++l)
    {
        const auto c = correlation[(size_t) l];
        const bool isLocalMaximum = c >= correlation[(size_t) l - 1] && c > correlation[(size_t) l + 1];

        if (! isLocalMaximum || c < nearEqualRatio * best)
            continue;

        nearEqualPeaks.push_back (l - reach);

        const auto distance = [&] (int index) { return std::abs (index - reach - expectedDelay); };

        // The chosen peak must lie within 1% of the best, while nearEqualPeaks lists all within
        // 10%.
        if (c >= best - 0.01 * best && (peak < 0 || distance (l) < distance (peak)))
            peak = l;
    }

    if (peak < 0)
        return {};

    const auto before = correlation[(size_t) peak - 1];
    const auto at = correlation[(size_t) peak];
    const auto after = correlation[(size_t) peak + 1];
    const auto curvature = before - 2.0 * at + after;
    // before 0.8, at 1.0 and after 0.9 give curvature -0.3 and offset 0.5 × -0.1 / -0.3 ≈ 0.17; a
    // flat or rising triple gives no offset.
    const auto offset = curvature < 0.0 ? juce::jlimit (-0.5, 0.5, 0.5 * (before - after) / curvature) : 0.0;

    const auto delay = juce::jlimit ((double) -maxLag, (double) maxLag, peak - reach + offset);
    // The confidence is the peak's correlation, clamped to 0...1.
    return {delay, juce::jlimit (0.0, 1.0, at), true, inverted, std::move (nearEqualPeaks)};
}
