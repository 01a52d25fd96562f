#include "estimation/OdrWindowFit.h"

#include <algorithm>
#include <cmath>

OdrWindowFit::OdrWindowFit (const SamplePairs& pairs, int gridSizeIn, double bandwidth, bool stepGridIn)
    : gridSize (gridSizeIn)
    , h (bandwidth)
    , step (2.0 / (gridSizeIn - 1))
    , stepGrid (stepGridIn)
    , pad ((int) std::floor (bandwidth / step) + 2)
{
    const int cellCount = gridSize - 1 + 2 * pad;
    std::vector<int> cellOf (pairs.size(), -1);
    cellStart.assign ((std::size_t) cellCount + 1, 0);

    // Counting sort by cell; pairs out of reach of every window (or not finite) are dropped.
    for (std::size_t i = 0; i < pairs.size(); ++i)
    {
        const auto [x, y] = pairs[i];
        if (! std::isfinite (x) || ! std::isfinite (y))
            continue;
        const double cell = std::floor ((x + 1.0) / step) + pad;
        if (cell < 0.0 || cell >= cellCount)
            continue;
        cellOf[i] = (int) cell;
        ++cellStart[(std::size_t) cellOf[i] + 1];
    }
    for (int c = 0; c < cellCount; ++c)
        cellStart[(std::size_t) c + 1] += cellStart[(std::size_t) c];

    xs.resize ((std::size_t) cellStart.back());
    ys.resize (xs.size());
    factors.assign (xs.size(), 1.0);
    std::vector<int> next (cellStart.begin(), cellStart.end() - 1);
    for (std::size_t i = 0; i < pairs.size(); ++i)
    {
        if (cellOf[i] < 0)
            continue;
        const auto slot = (std::size_t) next[(std::size_t) cellOf[i]]++;
        xs[slot] = pairs[i].first;
        ys[slot] = pairs[i].second;
    }
}

double OdrWindowFit::gridX (int k) const noexcept
{
    return stepGrid ? k * step - 1.0 : 2.0 * k / (gridSize - 1) - 1.0;
}

void OdrWindowFit::addExact (Sums& sums, int cellBegin, int cellEnd, double xk) const noexcept
{
    const int first = cellStart[(std::size_t) std::max (cellBegin, 0)];
    const int last = cellStart[(std::size_t) std::min (cellEnd, (int) cellStart.size() - 1)];
    for (int i = first; i < last; ++i)
    {
        const double d = xs[(std::size_t) i] - xk;
        const double u = std::abs (d / h);
        if (! (u < 1.0))
            continue;
        const double a = 1.0 - u * u * u;
        const double w = a * a * a * factors[(std::size_t) i];
        if (! (w > 1e-10))
            continue;
        const double y = ys[(std::size_t) i];
        sums.w += w;
        sums.x += w * d;
        sums.xx += w * d * d;
        sums.y += w * y;
        sums.xy += w * d * y;
        ++sums.count;
    }
}

OdrWindowFit::Fit OdrWindowFit::lineValue (const Sums& s) noexcept
{
    Fit fit;
    fit.count = s.count;
    if (s.count <= 1)
        return fit;

    // With x measured from the grid point the line's value there is its intercept. The determinant
    // does not depend on where x is measured from.
    const double det = s.xx * s.w - s.x * s.x;
    if (std::abs (det) < 1e-12)
    {
        if (s.w > 1e-10)
            fit = {s.y / s.w, true, s.count};
        return fit;
    }
    fit.value = (s.y * s.xx - s.xy * s.x) / det;
    fit.defined = true;
    return fit;
}

std::vector<OdrWindowFit::Fit> OdrWindowFit::fitAll() const
{
    std::vector<Fit> fits ((std::size_t) gridSize);
    const int reach = (int) std::floor (h / step) + 1; // cells on each side that can hold window pairs
    for (int k = 0; k < gridSize; ++k)
    {
        Sums sums;
        addExact (sums, k + pad - reach, k + pad + reach, gridX (k));
        fits[(std::size_t) k] = lineValue (sums);
    }
    return fits;
}

void OdrWindowFit::setSlopeFactors (const std::vector<double>& f)
{
    const int last = (int) f.size() - 1;
    for (std::size_t i = 0; i < xs.size(); ++i)
    {
        const int j = (int) std::clamp (std::floor ((xs[i] + 1.0) / step), 0.0, (double) last);
        double s = j == 0      ? (f[1] - f[0]) / step
                   : j == last ? (f[(std::size_t) last] - f[(std::size_t) last - 1]) / step
                               : (f[(std::size_t) j + 1] - f[(std::size_t) j - 1]) / (2.0 * step);
        s = std::clamp (s, -10.0, 10.0);
        factors[i] = 1.0 / (s * s + 1.0);
    }
}
