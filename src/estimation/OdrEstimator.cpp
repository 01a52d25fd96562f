/*
 * Turns sample pairs into the ODR curve on the 16384-point grid. An OdrWindowFit first gives a
 * plain tricube-weighted local linear fit. refineOrthogonal then refits repeatedly, weighting each
 * pair by 1 / (1 + s^2), where s is the slope of the previous curve at that pair. It stops once
 * the largest change drops below the tolerance, or after five passes. odrEstimate completes and
 * smooths the curve, and falls back to the binned mean when no point is defined.
 */
#include "estimation/OdrEstimator.h"

#include "estimation/CurveCompletion.h"
#include "estimation/MeanEstimator.h"
#include "estimation/OdrWindowFit.h"
#include "estimation/Smoothing.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int maxRefinementPasses = 5;

// Copies the fitter's values and weighted counts into a fresh result; grid points the fitter
// leaves undefined stay NaN.
LocalLinearFit initialPass (OdrWindowFit& fitter, int gridSize)
{
    LocalLinearFit result{std::vector<double> ((std::size_t) gridSize, noEstimate),
                          std::vector<int> ((std::size_t) gridSize, 0)};
    const auto fits = fitter.fitAll();
    for (std::size_t k = 0; k < fits.size(); ++k)
    {
        result.counts[k] = fits[k].count;
        if (fits[k].defined)
            result.curve[k] = fits[k].value;
    }
    return result;
}

double clampedBandwidth (double bandwidth)
{
    return std::clamp (bandwidth, 0.02, 0.5);
}
} // namespace

SamplePairs makePairs (const std::vector<double>& x, const std::vector<double>& y)
{
    // Pairs stop at the shorter input, so a length mismatch drops the trailing samples of the
    // longer one.
    SamplePairs pairs (std::min (x.size(), y.size()));
    for (std::size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = {x[i], y[i]};
    return pairs;
}

LocalLinearFit localLinearFit (const SamplePairs& pairs, int gridSize, double bandwidth)
{
    if (pairs.empty() || gridSize < 2)
        return {std::vector<double> ((std::size_t) std::max (gridSize, 0), noEstimate),
                std::vector<int> ((std::size_t) std::max (gridSize, 0), 0)};

    OdrWindowFit fitter (pairs, gridSize, clampedBandwidth (bandwidth), false);
    return initialPass (fitter, gridSize);
}

std::vector<double> refineOrthogonal (const SamplePairs& pairs, double bandwidth, double tolerance)
{
    std::vector<double> result (fitGrid::size, noEstimate);
    if (pairs.empty())
        return result;

    const double h = clampedBandwidth (bandwidth);
    OdrWindowFit fitter (pairs, fitGrid::size, h, false);
    const auto init = initialPass (fitter, fitGrid::size);
    if (std::all_of (init.curve.begin(), init.curve.end(), [] (double v) { return std::isnan (v); }))
        return result;

    std::vector<double> f (init.curve);
    // Undefined points become 0 so that setSlopeFactors reads finite neighbours everywhere.
    std::replace_if (
        f.begin(), f.end(), [] (double v) { return std::isnan (v); }, 0.0);

    // Every pass takes its slopes from the previous pass's curve.
    fitter.setStepGrid (true);
    for (int pass = 1; pass <= maxRefinementPasses; ++pass)
    {
        // Slopes are clamped to ±10, so each factor lies in 1/101 ... 1; a slope of 2 gives 1/5.
        fitter.setSlopeFactors (f);
        const auto fits = fitter.fitAll();

        double change = 0.0;
        for (std::size_t k = 0; k < f.size(); ++k)
        {
            if (! fits[k].defined)
                continue;
            change = std::max (change, std::abs (fits[k].value - f[k]));
            f[k] = fits[k].value;
        }
        if (change < tolerance)
            break;
    }

    // Points whose initial window held no weighted pair are reported as NaN, whatever refinement
    // produced there.
    for (std::size_t k = 0; k < f.size(); ++k)
        result[k] = init.counts[k] != 0 ? f[k] : noEstimate;
    return result;
}

FitResult odrEstimate (const SamplePairs& pairs, const std::vector<double>& nx, const std::vector<double>& ny,
                       int smoothing)
{
    // With h = 0.05 and a grid step of 2/16383, step / h ≈ 0.0024, which is within the 0.01 limit,
    // so the fitter works from cell moments.
    const auto curve = refineOrthogonal (pairs, 0.05, 0.0001);
    if (std::all_of (curve.begin(), curve.end(), [] (double v) { return std::isnan (v); }))
        return binnedMeanEstimate (nx, ny, smoothing);

    FitResult result;
    result.rawBins = finishCurve (curve);
    result.smoothedBins = smoothBins (result.rawBins, smoothing);
    result.valid = true;
    return result;
}
