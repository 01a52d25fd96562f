#include "estimation/OdrWindowFit.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int cellDegree = 7; // highest power of the in-cell offset kept
constexpr int cellTerms = cellDegree + 1;
constexpr int weightPowers = 12; // u^0 ... u^11: the weight times 1, u and u^2
constexpr int valuePowers = 11;  // u^0 ... u^10: the weight times y and u y
constexpr int momentStride = 24; // weightPowers + valuePowers, padded
// Grid points sharing one expansion centre: at most 256, and no wider than 0.63 window half-widths, so
// that powers of the tile coordinate stay small (|w| < 1.32) and cancel little.
constexpr int maxTileSize = 256;
constexpr double maxTileWidth = 0.63;
constexpr int fewPairs = 32;               // windows with fewer core pairs are summed pair by pair
constexpr double momentErrorLimit = 1e-11; // estimated error of a fit from moments, else pair by pair

double binomial (int n, int k)
{
    double b = 1.0;
    for (int i = 1; i <= k; ++i)
        b = b * (n - k + i) / i;
    return b;
}

} // namespace

/** Coefficients in w of (w - z)^e * (1 + sign * (w - z)^3)^3, for e = 0, 1, 2: the tricube weight on
    one side of a grid point at z, times 1, u and u^2, as polynomials in the tile's coordinate w. */
struct OdrWindowFit::SideKernel
{
    double weight[weightPowers]{}, first[weightPowers]{}, second[weightPowers]{};

    SideKernel (double z, double sign)
    {
        // (1 + s v^3)^3 = 1 + 3 s v^3 + 3 v^6 + s v^9
        long double tricube[weightPowers]{};
        tricube[0] = 1.0L;
        tricube[3] = 3.0L * sign;
        tricube[6] = 3.0L;
        tricube[9] = sign;

        long double zPowers[weightPowers];
        zPowers[0] = 1.0L;
        for (int i = 1; i < weightPowers; ++i)
            zPowers[i] = zPowers[i - 1] * -(long double) z;

        for (int e = 0; e < 3; ++e)
        {
            double* out = e == 0 ? weight : (e == 1 ? first : second);
            for (int p = 0; p < weightPowers; ++p)
            {
                long double sum = 0.0L;
                for (int n = p; n < weightPowers; ++n)
                {
                    const int source = n - e; // power of v in the tricube polynomial
                    if (source >= 0 && tricube[source] != 0.0L)
                        sum += tricube[source] * (long double) binomial (n, p) * zPowers[n - p];
                }
                out[p] = (double) sum;
            }
        }
    }
};

OdrWindowFit::OdrWindowFit (const SamplePairs& pairs, int gridSizeIn, double bandwidth, bool stepGridIn)
    : gridSize (gridSizeIn)
    , h (bandwidth)
    , step (2.0 / (gridSizeIn - 1))
    , stepGrid (stepGridIn)
    , pad ((int) std::floor (bandwidth / step) + 2)
    , reach ((int) std::floor (bandwidth / step) + 1)
    , core ((int) std::floor (0.999 * bandwidth / step))
    , momentsUsable (step / bandwidth <= 0.01)
{
    const int cellCount = gridSize - 1 + 2 * pad;
    cellStart.assign ((std::size_t) cellCount + 1, 0);

    // Counting sort by cell; pairs out of reach of every window (or not finite) are dropped.
    const auto cellOf = [&] (const std::pair<double, double>& pair)
    {
        const auto [x, y] = pair;
        const double cell = std::floor ((x + 1.0) / step) + pad;
        return std::isfinite (y) && cell >= 0.0 && cell < cellCount ? (int) cell : -1; // NaN x fails too
    };
    for (const auto& pair : pairs)
        if (const int c = cellOf (pair); c >= 0)
            ++cellStart[(std::size_t) c + 1];
    for (int c = 0; c < cellCount; ++c)
        cellStart[(std::size_t) c + 1] += cellStart[(std::size_t) c];

    xs.resize ((std::size_t) cellStart.back());
    ys.resize (xs.size());
    factors.assign (xs.size(), 1.0);
    std::vector<int> next (cellStart.begin(), cellStart.end() - 1);
    for (const auto& pair : pairs)
    {
        if (const int c = cellOf (pair); c >= 0)
        {
            const auto slot = (std::size_t) next[(std::size_t) c]++;
            xs[slot] = pair.first;
            ys[slot] = pair.second;
        }
    }

    if (momentsUsable)
    {
        const double epsilon = step / h;
        tileSize = std::clamp ((int) (maxTileWidth / epsilon), 1, maxTileSize);
        for (int r = 0; r < tileSize; ++r)
        {
            rightKernels.emplace_back ((r - tileSize / 2) * epsilon, -1.0);
            leftKernels.emplace_back ((r - tileSize / 2) * epsilon, 1.0);
        }
        moments.resize (cellStart.size() * 2 * cellTerms);
        prefix.resize ((std::size_t) (tileSize + 2 * core + 1) * momentStride);
    }
}

OdrWindowFit::~OdrWindowFit() = default;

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

std::vector<OdrWindowFit::Fit> OdrWindowFit::fitAll()
{
    return momentsUsable ? fitFromMoments() : fitByVisitingPairs();
}

std::vector<OdrWindowFit::Fit> OdrWindowFit::fitByVisitingPairs() const
{
    std::vector<Fit> fits ((std::size_t) gridSize);
    for (int k = 0; k < gridSize; ++k)
    {
        Sums sums;
        addExact (sums, k + pad - reach, k + pad + reach, gridX (k));
        fits[(std::size_t) k] = lineValue (sums);
    }
    return fits;
}

void OdrWindowFit::updateCellMoments()
{
    // Per cell: sum of g * d^q and of g * y * d^q, d the offset inside the cell in grid steps.
    const int cellCount = (int) cellStart.size() - 1;
    std::fill (moments.begin(), moments.end(), 0.0);
    for (int c = 0; c < cellCount; ++c)
    {
        double* weightSums = moments.data() + (std::size_t) c * 2 * cellTerms;
        double* valueSums = weightSums + cellTerms;
        const double cellX = (c - pad) * step - 1.0;
        for (int i = cellStart[(std::size_t) c]; i < cellStart[(std::size_t) c + 1]; ++i)
        {
            const double d = (xs[(std::size_t) i] - cellX) / step, y = ys[(std::size_t) i];
            double term = factors[(std::size_t) i];
            for (int q = 0; q < cellTerms; ++q)
            {
                weightSums[q] += term;
                valueSums[q] += term * y;
                term *= d;
            }
        }
    }
}

std::vector<OdrWindowFit::Fit> OdrWindowFit::fitFromMoments()
{
    const double epsilon = step / h; // a grid step in units of the window half-width
    updateCellMoments();

    // binomial (p, q) * epsilon^q: re-expresses a cell's offset powers about a tile centre.
    double expand[weightPowers][cellTerms]{};
    for (int p = 0; p < weightPowers; ++p)
        for (int q = 0; q <= std::min (p, cellDegree); ++q)
            expand[p][q] = binomial (p, q) * std::pow (epsilon, q);

    const int half = tileSize / 2;
    std::vector<Fit> fits ((std::size_t) gridSize);

    for (int k0 = 0; k0 < gridSize; k0 += tileSize)
    {
        const int k1 = std::min (k0 + tileSize, gridSize);
        const int centre = k0 + half;
        const int firstCell = k0 - core, endCell = k1 - 1 + core; // grid-relative cell indices

        // Cumulative power sums of w = (x - x_centre) / h over the cells, w = (c - centre) * epsilon +
        // epsilon * d.
        std::fill (prefix.begin(), prefix.begin() + momentStride, 0.0);
        for (int c = firstCell; c < endCell; ++c)
        {
            const double* previous = prefix.data() + (std::size_t) (c - firstCell) * momentStride;
            double* current = prefix.data() + (std::size_t) (c - firstCell + 1) * momentStride;
            const double* weightSums = moments.data() + (std::size_t) (c + pad) * 2 * cellTerms;
            const double* valueSums = weightSums + cellTerms;

            double startPowers[weightPowers];
            const double start = (c - centre) * epsilon;
            startPowers[0] = 1.0;
            for (int p = 1; p < weightPowers; ++p)
                startPowers[p] = startPowers[p - 1] * start;

            for (int p = 0; p < weightPowers; ++p)
            {
                double weightSum = 0.0, valueSum = 0.0;
                for (int q = 0; q <= std::min (p, cellDegree); ++q)
                {
                    const double coefficient = expand[p][q] * startPowers[p - q];
                    weightSum += coefficient * weightSums[q];
                    valueSum += coefficient * valueSums[q];
                }
                current[p] = previous[p] + weightSum;
                if (p < valuePowers)
                    current[weightPowers + p] = previous[weightPowers + p] + valueSum;
            }
        }

        for (int k = k0; k < k1; ++k)
        {
            const double xk = gridX (k);
            const int corePairs =
                cellStart[(std::size_t) (k + core + pad)] - cellStart[(std::size_t) (k - core + pad)];

            Sums sums;
            if (corePairs < fewPairs)
            {
                addExact (sums, k + pad - reach, k + pad + reach, xk);
                fits[(std::size_t) k] = lineValue (sums);
                continue;
            }

            const double* low = prefix.data() + (std::size_t) (k - core - firstCell) * momentStride;
            const double* mid = prefix.data() + (std::size_t) (k - firstCell) * momentStride;
            const double* high = prefix.data() + (std::size_t) (k + core - firstCell) * momentStride;
            const auto& right = rightKernels[(std::size_t) (k - k0)];
            const auto& left = leftKernels[(std::size_t) (k - k0)];

            double w = 0.0, wu = 0.0, wuu = 0.0, wy = 0.0, wuy = 0.0;
            for (int p = 0; p < weightPowers; ++p)
            {
                const double r = high[p] - mid[p], l = mid[p] - low[p];
                w += right.weight[p] * r + left.weight[p] * l;
                wu += right.first[p] * r + left.first[p] * l;
                wuu += right.second[p] * r + left.second[p] * l;
            }
            for (int p = 0; p < valuePowers; ++p)
            {
                const double r = high[weightPowers + p] - mid[weightPowers + p];
                const double l = mid[weightPowers + p] - low[weightPowers + p];
                wy += right.weight[p] * r + left.weight[p] * l;
                wuy += right.first[p] * r + left.first[p] * l;
            }
            // Each pair's weight comes out of the moments with an absolute error of about 1e-13. That is
            // negligible unless the window's weight sits mostly in the far tails (tiny weights) or the
            // pairs are so bunched that the line through them is steep to extrapolate; such rare
            // windows are summed pair by pair.
            const double meanU = wu / w, spreadU = wuu / w - meanU * meanU;
            if (! (w > 0.0) || ! (spreadU > 0.0) ||
                1e-13 * corePairs / w * (1.0 + meanU * meanU / spreadU) > momentErrorLimit)
            {
                addExact (sums, k + pad - reach, k + pad + reach, xk);
                fits[(std::size_t) k] = lineValue (sums);
                continue;
            }

            sums.w = w;
            sums.x = h * wu;
            sums.xx = h * h * wuu;
            sums.y = wy;
            sums.xy = h * wuy;
            sums.count = corePairs;

            // The outermost cells on both sides, where the window ends, pair by pair.
            addExact (sums, k + pad - reach, k + pad - core, xk);
            addExact (sums, k + pad + core, k + pad + reach, xk);
            fits[(std::size_t) k] = lineValue (sums);
        }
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
