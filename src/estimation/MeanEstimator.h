#pragma once

#include "estimation/EstimationTypes.h"

/** Splits x into maximal runs of one direction, ignoring steps of at most epsilon. */
std::vector<MonotonicRun> findMonotonicRuns (const std::vector<double>& x, int minLength, double epsilon);

/** Reads one run as a curve on the grid by linear interpolation; NaN outside the run's x range. */
std::vector<double> resampleRun (const std::vector<double>& x, const std::vector<double>& y,
                                 const MonotonicRun& run);

/** Averages the rising and the falling run curves separately, then the two averages. */
std::vector<double> combineRuns (const std::vector<std::vector<double>>& curves,
                                 const std::vector<MonotonicRun>& runs);

/** The Mean estimate of peak-normalised inputs of equal size; falls back to ODR when x has no usable runs. */
FitResult meanEstimate (const std::vector<double>& nx, const std::vector<double>& ny, int smoothing);

/** Last fallback: the mean of y in each grid bin of x, gaps interpolated. */
FitResult binnedMeanEstimate (const std::vector<double>& x, const std::vector<double>& y, int smoothing);
