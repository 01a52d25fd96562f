#pragma once

#include <vector>

/** The sample pairs a fit is given. */
struct AlignedPairs
{
    std::vector<double> x, y;
};

/** Pairs the newest `length` pairs of a snapshot under the two latencies: X is delayed by latencyX
    and Y by latencyY samples, whole samples by offsetting and the fractional parts by Catmull-Rom
    interpolation (which costs two values at each end). Both vectors are empty when the snapshot is
    too short for the latencies. */
AlignedPairs alignForFit (const std::vector<double>& capturedX, const std::vector<double>& capturedY,
                          int length, double latencyX, double latencyY);
