#pragma once

#include <vector>

/** The delay of a device's output behind its input, from their cross-correlation. */
struct LatencyEstimate
{
    /** Samples by which the output lags the input; negative when the input lags. */
    double delay = 0.0;

    /** The normalised correlation at the peak, 0...1: near 1 when the output is a delayed copy of the
        input, lower for a strongly nonlinear device or unrelated signals. */
    double confidence = 0.0;

    bool valid = false;
};

/** Searches lags -maxLag...maxLag and refines the best one to a fraction of a sample by fitting a
    parabola through the correlation at the peak and its two neighbours.

    The output is Hann-windowed, which keeps the window's edges from biasing the fractional part.
    A periodic test signal correlates equally well at the delay plus any whole number of periods;
    of such equal peaks the one nearest to zero is taken, which aligns the signals just as well.
*/
LatencyEstimate detectLatency (const std::vector<float>& input, const std::vector<float>& output, int maxLag);
