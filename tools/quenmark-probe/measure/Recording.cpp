/*
 * Helpers over recorded sample vectors: the newest span the fit reads, and its peak magnitude.
 */
#include "measure/Recording.h"

#include <algorithm>
#include <cmath>

std::vector<float> newestSamples (const std::vector<float>& samples, int n)
{
    return {samples.end() - std::min ((std::ptrdiff_t) n, (std::ptrdiff_t) samples.size()), samples.end()};
}

float peakOf (const std::vector<float>& samples)
{
    float peak = 0.0f;

    for (auto s : samples)
        peak = std::max (peak, std::abs (s));

    return peak;
}
