/*
 * Helpers that turn a curve with NaN holes into a full curve. finiteRange finds the first and last
 * non-NaN entries. fillInteriorGaps joins the values on each side of a gap by a straight line.
 * extendEnds continues the curve past either end with the slope at that edge. finishCurve chains
 * these and handles no value or a single value. normalisePeak scales a curve so its largest
 * magnitude is 1.
 */
#include "estimation/CurveCompletion.h"

#include "estimation/EstimationTypes.h"

#include <cmath>

std::vector<double> normalisePeak (const std::vector<double>& v)
{
    double peak = 0.0;
    for (double value : v)
        peak = std::max (peak, std::abs (value));

    // An empty or all-zero input returns an empty vector, not a copy of the input.
    if (v.empty() || peak == 0.0)
        return {};

    std::vector<double> out (v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        out[i] = v[i] / peak;
    return out;
}

std::pair<int, int> finiteRange (const std::vector<double>& curve)
{
    // Only NaN counts as missing, so infinities fall inside the range. Both indices stay -1 when
    // every entry is NaN or the curve is empty.
    int first = -1, last = -1;
    for (int i = 0; i < (int) curve.size(); ++i)
    {
        if (std::isnan (curve[(std::size_t) i]))
            continue;
        if (first < 0)
            first = i;
        last = i;
    }
    return {first, last};
}

std::vector<double> fillInteriorGaps (const std::vector<double>& curve)
{
    std::vector<double> out (curve);
    const auto [first, last] = finiteRange (curve);
    if (first < 0 || first == last)
        return out;

    int left = first; // last finite index seen
    for (int i = first + 1; i <= last; ++i)
    {
        if (std::isnan (curve[(std::size_t) i]))
            continue;

        if (i - left > 1)
        {
            const double a = curve[(std::size_t) left], b = curve[(std::size_t) i];
            const double span = i - left;
            for (int g = left + 1; g < i; ++g)
                out[(std::size_t) g] = a + (b - a) * ((g - left) / span);
        }
        left = i;
    }
    return out;
}

std::vector<double> extendEnds (const std::vector<double>& curve, int first, int last)
{
    std::vector<double> out (curve);
    const int n = (int) curve.size();
    if (n == 0 || first < 0 || first >= n || last < 0 || last >= n)
        return out;

    // Each slope comes from the neighbour just inside the range. It is zero when that neighbour is
    // NaN or out of bounds, which makes the extension flat.
    const double slopeLow = (first + 1 < n && ! std::isnan (curve[(std::size_t) first + 1]))
                                ? curve[(std::size_t) first + 1] - curve[(std::size_t) first]
                                : 0.0;
    const double slopeHigh = (last >= 1 && ! std::isnan (curve[(std::size_t) last - 1]))
                                 ? curve[(std::size_t) last] - curve[(std::size_t) last - 1]
                                 : 0.0;

    for (int i = 0; i < first; ++i)
        out[(std::size_t) i] = curve[(std::size_t) first] + (i - first) * slopeLow;
    for (int i = last + 1; i < n; ++i)
        out[(std::size_t) i] = curve[(std::size_t) last] + (i - last) * slopeHigh;
    return out;
}

std::vector<double> finishCurve (const std::vector<double>& curve)
{
    const auto [first, last] = finiteRange (curve);
    // No value at all gives a flat zero curve of the grid size, whatever the input length.
    if (first < 0)
        return std::vector<double> (fitGrid::size, 0.0);
    // A single value is repeated over the whole grid, since no slope can be taken from it.
    if (first == last)
        return std::vector<double> (fitGrid::size, curve[(std::size_t) first]);
    return extendEnds (fillInteriorGaps (curve), first, last);
}
