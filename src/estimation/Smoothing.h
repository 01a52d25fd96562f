#pragma once

#include <vector>

/** The table-ready curve: Savitzky-Golay smoothing (window from the smoothing parameter), a half-step
    shift and a normalisation to a peak absolute value of 1. */
std::vector<double> smoothBins (const std::vector<double>& raw, int smoothing);

/** Savitzky-Golay smoothing of order 3 (order 2 for window 3) with mirrored edges. */
std::vector<double> savitzkyGolaySmooth (const std::vector<double>& v, int window);

/** Savitzky-Golay smoothing coefficients, or empty for an unusable window/order. */
std::vector<double> savitzkyGolayCoefficients (int window, int order);

/** Moves the curve half a sample towards higher indices (Catmull-Rom); the two first and last values stay. */
std::vector<double> halfSampleShift (const std::vector<double>& v);

/** Replaces v[i] by the Catmull-Rom value at i + t for 2 <= i <= n - 3; nothing happens for t <= 1e-9. */
void fractionalAdvance (std::vector<double>& v, double t);
