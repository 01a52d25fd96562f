#include "estimation/TransferFunctionEstimate.h"

#include "estimation/CurveCompletion.h"
#include "estimation/MeanEstimator.h"
#include "estimation/OdrEstimator.h"

#include <cmath>

FitResult estimateTransferFunction (const std::vector<double>& x, const std::vector<double>& y, int smoothing,
                                    Estimator choice)
{
    if (x.size() != y.size())
        return {};

    // A misbehaving device can deliver NaN or infinite samples; such a pair carries no information
    // and would poison the peak search, the run detection and the sort of the ODR pairs.
    const auto isFinitePair = [&] (std::size_t i) { return std::isfinite (x[i]) && std::isfinite (y[i]); };
    bool allFinite = true;
    for (std::size_t i = 0; i < x.size() && allFinite; ++i)
        allFinite = isFinitePair (i);

    std::vector<double> finiteX, finiteY;
    if (! allFinite)
    {
        for (std::size_t i = 0; i < x.size(); ++i)
        {
            if (isFinitePair (i))
            {
                finiteX.push_back (x[i]);
                finiteY.push_back (y[i]);
            }
        }
    }

    const auto nx = normalisePeak (allFinite ? x : finiteX);
    const auto ny = normalisePeak (allFinite ? y : finiteY);
    if (nx.empty() || ny.empty() || nx.size() != ny.size())
        return {};

    if (choice == Estimator::Mean)
        return meanEstimate (nx, ny, smoothing);

    SamplePairs pairs (nx.size());
    for (std::size_t i = 0; i < nx.size(); ++i)
        pairs[i] = {nx[i], ny[i]};
    return odrEstimate (pairs, nx, ny, smoothing);
}
