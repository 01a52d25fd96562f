#pragma once

#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

/** The grid every estimate is sampled on: 16384 points, x_k = 2k / 16383 - 1. */
namespace fitGrid
{
inline constexpr int size = 16384;

/** Grid spacing, 2 / 16383. */
inline constexpr double step = 2.0 / 16383.0;

/** x of grid point k, computed as 2k / 16383 - 1. */
inline double x (int k) noexcept
{
    return 2.0 * k / 16383.0 - 1.0;
}
} // namespace fitGrid

/** A NaN marks a grid point without an estimate. */
inline constexpr double noEstimate = std::numeric_limits<double>::quiet_NaN();

/** Which estimator turns the sample pairs into a curve. */
enum class Estimator
{
    Mean,
    ODR
};

/** Result of a fit: the raw curve, its table-ready smoothed form, and whether a fit was produced. */
struct FitResult
{
    std::vector<double> rawBins;      // 16384 finite values, or empty when not valid
    std::vector<double> smoothedBins; // rawBins after smoothBins, or empty
    bool valid = false;
};

/** One half-wave of x: a maximal stretch of samples moving in one direction. */
struct MonotonicRun
{
    std::size_t start = 0; // first sample
    std::size_t end = 0;   // last sample, inclusive
    bool rising = false;
    double minX = 0.0;
    double maxX = 0.0;
};

/** (x, y) sample pairs as the ODR estimator consumes them. */
using SamplePairs = std::vector<std::pair<double, double>>;
