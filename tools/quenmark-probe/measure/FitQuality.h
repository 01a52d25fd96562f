#pragma once

#include "processor/FitAlignment.h"

#include <vector>

/** The pairs a fit was given, each signal scaled to peak 1 as the estimation scales them: the
    newest `length` pairs of the snapshot, aligned under the two latencies. */
AlignedPairs normalisedFitPairs (const std::vector<double>& capturedX, const std::vector<double>& capturedY,
                                 int length, double latencyX, double latencyY);

/** How much of the device's output the curve leaves unexplained: the sum of (y - f(x))^2 over the
    normalised pairs, relative to the sum of y^2. A static device gives little more than the fit's
    own smoothing error; memory, filtering, level dependence or a latency mismatch give more. */
double staticModelError (const AlignedPairs& normalisedPairs, const std::vector<double>& table);

/** Above this static-model error, in dB, the device is not static at the setting measured. */
inline constexpr double staticDeviceLimitDb = -20.0;

/** A power ratio in dB, floored at -200 dB so that an exact fit prints a number. */
double ratioToDecibels (double ratio);

/** True when x repeats itself: after its first fall below zero, its autocorrelation comes back to at
    least 0.9 at some lag up to half its length. A sine does; noise and music do not. */
bool isPeriodic (const std::vector<double>& x);
