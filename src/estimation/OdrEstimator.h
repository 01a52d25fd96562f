#pragma once

#include "estimation/EstimationTypes.h"

/** The pairs (x[i], y[i]) in sample order. */
SamplePairs makePairs (const std::vector<double>& x, const std::vector<double>& y);

/** Initial local linear fit: the curve (NaN where undefined) and the weighted-sample count per grid point. */
struct LocalLinearFit
{
    std::vector<double> curve;
    std::vector<int> counts;
};

/** Tricube-weighted local linear regression of y on x at gridSize points over -1 ... 1. */
LocalLinearFit localLinearFit (const SamplePairs& pairs, int gridSize, double bandwidth);

/** The ODR curve on the 16384-point grid: the local linear fit refined with weights 1 / (1 + slope^2). */
std::vector<double> refineOrthogonal (const SamplePairs& pairs, double bandwidth, double tolerance);

/** The ODR estimate; falls back to the binned mean of nx, ny when the fit has no value at all. */
FitResult odrEstimate (const SamplePairs& pairs, const std::vector<double>& nx, const std::vector<double>& ny,
                       int smoothing);
