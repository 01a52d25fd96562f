/*
 * Scans for the largest absolute sample; empty input gives 0.
 */
#include "Recording.h"

#include <cmath>

float peakOf (const std::vector<float>& samples)
{
    float peak = 0.0f;

    for (auto s : samples)
        peak = std::max (peak, std::abs (s));

    return peak;
}
