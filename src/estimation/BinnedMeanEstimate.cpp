/*
 * Estimates a curve on the fit grid as the mean of y within each bin of x. It then fills the gaps
 * inside the covered range by straight lines, extends both ends with the slope at each edge, and
 * smooths the result. With fewer than two filled bins, the curve is all zeros.
 */
#include "estimation/CurveCompletion.h"
#include "estimation/MeanEstimator.h"
#include "estimation/Smoothing.h"

#include <algorithm>
#include <cmath>
#include <limits>

FitResult binnedMeanEstimate (const std::vector<double>& x, const std::vector<double>& y, int smoothing)
{
    std::vector<double> sums (fitGrid::size, 0.0);
    std::vector<int> counts (fitGrid::size, 0);

    const std::size_t n = std::min (x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i)
    {
        if (! std::isfinite (x[i]) || ! std::isfinite (y[i]))
            continue; // cannot be binned; the driver has already left such pairs out

        // Values outside [-1, 1] are counted in the end bins.
        const double c = std::clamp (x[i], -1.0, 1.0);
        // x = -1 gives bin 0. x = 0 gives (1 × 0.5 × 16383) = 8191.5, cut to 8191. Larger indices
        // are clamped to the last bin.
        const int k = std::clamp ((int) ((c + 1.0) * 0.5 * 16383.0), 0, fitGrid::size - 1);
        sums[(std::size_t) k] += y[i];
        ++counts[(std::size_t) k];
    }

    std::vector<double> curve (fitGrid::size, std::numeric_limits<double>::quiet_NaN());
    // Bins with no samples stay NaN so the completion steps can tell them from a mean of zero.
    for (std::size_t k = 0; k < curve.size(); ++k)
        if (counts[k] > 0)
            curve[k] = sums[k] / counts[k];

    FitResult result;
    const auto [first, last] = finiteRange (curve);
    // No filled bin or only one gives a flat zero curve rather than a constant.
    result.rawBins = (first < 0 || first == last) ? std::vector<double> (fitGrid::size, 0.0)
                                                  : extendEnds (fillInteriorGaps (curve), first, last);
    result.smoothedBins = smoothBins (result.rawBins, smoothing);
    // Set in every case, including the all-zero curve.
    result.valid = true;
    return result;
}
