/*
 * The estimate drops non-finite pairs and scales x and y to a peak of 1. It then takes either the
 * ODR path or the run-based mean path and finishes with a curve over gridSize points. The mean
 * path splits x into monotonic runs, interpolates each run onto the grid, and averages the rising
 * and falling results separately. The ODR path starts from a tricube-weighted local linear fit and
 * reweights each sample by its local slope for up to five passes. Both paths fill gaps and extend
 * the ends, fall back to a simpler estimator when they produce no values, and share smoothBins for
 * the smoothed output.
 */
#pragma once

// A plain transcription of the estimation algorithms, templated on the number type: the tests run it
// in long double as the exact reference for the fast production code, and the benchmark runs it in
// double as the baseline to beat. It is deliberately naive: every grid point scans its run, every
// window visits its pairs.

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace reference
{
// Every curve returned by the estimate has this many points. The literal 16383 in gridX, the
// binning and refineOrthogonal is gridSize - 1 and must change with it.
constexpr int gridSize = 16384;

template <typename Real>
using Curve = std::vector<Real>;

template <typename Real>
Real nan()
{
    return std::numeric_limits<Real>::quiet_NaN();
}

template <typename Real>
Real gridX (int k)
{
    // k = 0 gives -1 and k = 16383 gives 1. k = 8191 gives -1/16383, so no grid point lies exactly
    // on 0.
    return Real (2) * Real (k) / Real (16383) - Real (1);
}

struct Run
{
    // start and end are inclusive sample indices. Neighbouring runs share their turning sample.
    std::size_t start = 0, end = 0;
    bool rising = false;
    long double minX = 0, maxX = 0; // wide enough for every Real used
};

// A default Fit has empty curves and valid false, which is what estimateTransferFunction returns
// on failure.
template <typename Real>
struct Fit
{
    Curve<Real> rawBins, smoothedBins;
    bool valid = false;
};

// Divides by the largest magnitude, so {-2, 1} becomes {-1, 0.5}. Empty or all-zero input returns
// an empty curve, which callers treat as failure.
template <typename Real>
Curve<Real> normalisePeak (const std::vector<Real>& v)
{
    Real p = 0;
    for (auto value : v)
        p = std::max (p, std::abs (value));
    if (v.empty() || p == 0)
        return {};
    Curve<Real> out;
    for (auto value : v)
        out.push_back (value / p);
    return out;
}

// Each step gets sign +1, -1, or 0 when its size is at most epsilon. Zero steps neither start nor
// end a run. While no direction is known, start stays at 0, so leading flat samples join the first
// run. For {0, 1, 0, 1} the steps +, -, + give runs (0,1), (1,2) and (2,3).
template <typename Real>
std::vector<Run> findMonotonicRuns (const std::vector<Real>& x, int minLength, Real epsilon)
{
    std::vector<Run> runs;
    if (x.size() < 2)
        return runs;
    auto append = [&] (std::size_t start, std::size_t end, int dir)
    {
        Run r{start, end, dir > 0, (long double) x[start], (long double) x[start]};
        for (std::size_t i = start; i <= end; ++i)
        {
            r.minX = std::min (r.minX, (long double) x[i]);
            r.maxX = std::max (r.maxX, (long double) x[i]);
        }
        runs.push_back (r);
    };
    std::size_t start = 0;
    int dir = 0;
    // The loop visits every step from x[i] to x[i+1]. The condition is written this way so it
    // cannot underflow.
    for (std::size_t i = 0; i + 2 <= x.size(); ++i)
    {
        const Real d = x[i + 1] - x[i];
        const int s = d > epsilon ? 1 : (d < -epsilon ? -1 : 0);
        if (dir == 0)
        {
            if (s != 0)
                dir = s;
        }
        else if (s != 0 && s != dir)
        {
            // A run with fewer than minLength samples is dropped. start still moves to the turning
            // sample, so the next run begins there.
            if ((int) (i - start + 1) >= minLength)
                append (start, i, dir);
            start = i;
            dir = s;
        }
    }
    const std::size_t end = x.size() - 1;
    // The open run at the end is kept only if a direction was ever found. This is why constant
    // input yields no runs.
    if ((int) (end - start + 1) >= minLength && dir != 0)
        append (start, end, dir);
    return runs;
}

template <typename Real>
Curve<Real> resampleRun (const std::vector<Real>& x, const std::vector<Real>& y, const Run& run)
{
    // NaN marks grid points this run does not cover.
    Curve<Real> out (gridSize, nan<Real>());
    const std::size_t m = run.end - run.start + 1;
    if (m < 2 || x.size() != y.size() || run.end >= x.size())
        return out;
    const Real* xs = x.data() + run.start;
    const Real* ys = y.data() + run.start;
    for (int k = 0; k < gridSize; ++k)
    {
        const Real xk = gridX<Real> (k);
        // Points outside the run's x range are skipped without a search, which is the main saving
        // in this naive scan.
        if (xk < (Real) run.minX || xk > (Real) run.maxX)
            continue;
        bool found = false;
        // Segments are searched in sample order and the first one containing xk wins. This matters
        // when small back-steps inside the run make segments overlap.
        for (std::size_t j = 0; j + 1 < m && ! found; ++j)
        {
            const Real lo = std::min (xs[j], xs[j + 1]), hi = std::max (xs[j], xs[j + 1]);
            if (xk < lo || xk > hi)
                continue;
            const Real dx = xs[j + 1] - xs[j];
            // Example: xs = 0.2 and 0.4 with ys = 1 and 3 at xk = 0.25 give 1 + 0.05 / 0.2 × 2 =
            // 1.5. Near-vertical segments take the left y.
            out[(std::size_t) k] =
                std::abs (dx) >= Real (1e-12) ? ys[j] + (xk - xs[j]) / dx * (ys[j + 1] - ys[j]) : ys[j];
            found = true;
        }
        if (! found)
        {
            // Only the run's first and last samples are matched within 1e-10, which catches grid
            // points lost to rounding at the ends.
            if (std::abs (xk - xs[0]) < Real (1e-10))
                out[(std::size_t) k] = ys[0];
            else if (std::abs (xk - xs[m - 1]) < Real (1e-10))
                out[(std::size_t) k] = ys[m - 1];
        }
    }
    return out;
}

template <typename Real>
Curve<Real> combineRuns (const std::vector<Curve<Real>>& curves, const std::vector<Run>& runs)
{
    // curves and runs are parallel: curves[r] was resampled from runs[r]. Grid points no run
    // covers stay NaN.
    Curve<Real> out (gridSize, nan<Real>());
    for (int k = 0; k < gridSize; ++k)
    {
        Real sumR = 0, sumF = 0;
        int nR = 0, nF = 0;
        for (std::size_t r = 0; r < curves.size(); ++r)
        {
            const Real v = curves[r][(std::size_t) k];
            if (std::isnan (v))
                continue;
            if (runs[r].rising)
            {
                sumR += v;
                ++nR;
            }
            else
            {
                sumF += v;
                ++nF;
            }
        }
        if (nR == 0 && nF == 0)
            continue;
        // Rising and falling values are averaged separately and the two means weigh half each.
        // Rising 1.0 and 1.2 with falling 0.9 give (1.1 + 0.9) / 2 = 1.0, where a pooled mean
        // would give about 1.033.
        out[(std::size_t) k] = nR == 0 ? sumF / nF : nF == 0 ? sumR / nR : (sumF / nF + sumR / nR) / Real (2);
    }
    return out;
}

template <typename Real>
std::pair<int, int> finiteRange (const Curve<Real>& c)
{
    // Both indices stay -1 when every value is NaN.
    int first = -1, last = -1;
    for (int i = 0; i < (int) c.size(); ++i)
        if (! std::isnan (c[(std::size_t) i]))
        {
            if (first < 0)
                first = i;
            last = i;
        }
    return {first, last};
}

template <typename Real>
Curve<Real> fillInteriorGaps (const Curve<Real>& c)
{
    Curve<Real> out (c);
    const auto [first, last] = finiteRange (c);
    // Fewer than two finite points leave nothing between them to fill.
    if (first < 0 || first == last)
        return out;
    for (int i = first + 1; i < last; ++i)
    {
        if (! std::isnan (c[(std::size_t) i]))
            continue;
        // The scan cannot leave the array because positions first and last are finite and bound
        // the gap. For {1, NaN, NaN, 4} the output is {1, 2, 3, 4}.
        int l = i - 1, r = i + 1;
        while (std::isnan (c[(std::size_t) l]))
            --l;
        while (std::isnan (c[(std::size_t) r]))
            ++r;
        out[(std::size_t) i] =
            c[(std::size_t) l] + (c[(std::size_t) r] - c[(std::size_t) l]) * Real (i - l) / Real (r - l);
    }
    return out;
}

template <typename Real>
Curve<Real> extendEnds (const Curve<Real>& c, int first, int last)
{
    Curve<Real> out (c);
    const int n = (int) c.size();
    if (n == 0 || first == -1)
        return out;
    // Each end continues with the slope of its outermost step, or flat when the neighbour is NaN.
    // With 0.5 at first = 2 and 0.6 at 3, index 0 becomes 0.5 - 2 × 0.1 = 0.3.
    const Real slopeLow = (first + 1 < n && ! std::isnan (c[(std::size_t) first + 1]))
                              ? c[(std::size_t) first + 1] - c[(std::size_t) first]
                              : Real (0);
    const Real slopeHigh = (last >= 1 && ! std::isnan (c[(std::size_t) last - 1]))
                               ? c[(std::size_t) last] - c[(std::size_t) last - 1]
                               : Real (0);
    for (int i = 0; i < first; ++i)
        out[(std::size_t) i] = c[(std::size_t) first] + Real (i - first) * slopeLow;
    for (int i = last + 1; i < n; ++i)
        out[(std::size_t) i] = c[(std::size_t) last] + Real (i - last) * slopeHigh;
    return out;
}

template <typename Real>
Curve<Real> finishCurve (const Curve<Real>& c)
{
    const auto [first, last] = finiteRange (c);
    // An all-NaN curve becomes zeros and a single finite point becomes a constant. Gaps are filled
    // before the ends are extended, so the end slopes see filled neighbours.
    if (first < 0)
        return Curve<Real> (gridSize, Real (0));
    if (first == last)
        return Curve<Real> (gridSize, c[(std::size_t) first]);
    return extendEnds (fillInteriorGaps (c), first, last);
}

// ---- smoothing -------------------------------------------------------------------------------

template <typename Real>
Real catmullRom (Real p0, Real p1, Real p2, Real p3, Real t)
{
    // t = 0 gives p1 and t = 1 gives p2. For the linear points 0, 1, 2, 3 at t = 0.5 the value is
    // 1.5.
    return Real (0.5) *
           (Real (2) * p1 + (p2 - p0) * t + (Real (2) * p0 - Real (5) * p1 + Real (4) * p2 - p3) * t * t +
            (-p0 + Real (3) * p1 - Real (3) * p2 + p3) * t * t * t);
}

template <typename Real>
Curve<Real> savitzkyGolayCoefficients (int window, int order)
{
    // Invalid window or order returns empty, and the caller then skips smoothing.
    if (window < 3 || window % 2 == 0 || window <= order || order < 0)
        return {};
    const int h = window / 2, cols = order + 1;
    std::vector<std::vector<Real>> a ((std::size_t) window, std::vector<Real> ((std::size_t) cols));
    for (int r = 0; r < window; ++r)
        for (int j = 0; j < cols; ++j)
            a[(std::size_t) r][(std::size_t) j] = std::pow (Real (r - h), Real (j));
    std::vector<std::vector<Real>> m ((std::size_t) cols,
                                      std::vector<Real> ((std::size_t) (2 * cols), Real (0)));
    for (int i = 0; i < cols; ++i)
    {
        for (int j = 0; j < cols; ++j)
            for (int r = 0; r < window; ++r)
                m[(std::size_t) i][(std::size_t) j] +=
                    a[(std::size_t) r][(std::size_t) i] * a[(std::size_t) r][(std::size_t) j];
        // The normal matrix AᵀA is augmented with the identity. After Gauss-Jordan elimination the
        // right half holds its inverse.
        m[(std::size_t) i][(std::size_t) (cols + i)] = 1;
    }
    for (int col = 0; col < cols; ++col)
    {
        // Partial pivoting picks the largest entry in the column. A pivot below 1e-12 abandons the
        // coefficients.
        int p = col;
        for (int r = col + 1; r < cols; ++r)
            if (std::abs (m[(std::size_t) r][(std::size_t) col]) >
                std::abs (m[(std::size_t) p][(std::size_t) col]))
                p = r;
        std::swap (m[(std::size_t) col], m[(std::size_t) p]);
        const Real pivot = m[(std::size_t) col][(std::size_t) col];
        if (std::abs (pivot) < Real (1e-12))
            return {};
        for (auto& v : m[(std::size_t) col])
            v /= pivot;
        for (int r = 0; r < cols; ++r)
            if (r != col)
            {
                const Real f = m[(std::size_t) r][(std::size_t) col];
                for (int j = 0; j < 2 * cols; ++j)
                    m[(std::size_t) r][(std::size_t) j] -= f * m[(std::size_t) col][(std::size_t) j];
            }
    }
    Curve<Real> c ((std::size_t) window, Real (0));
    for (int r = 0; r < window; ++r)
        for (int j = 0; j < cols; ++j)
            c[(std::size_t) r] += m[0][(std::size_t) (cols + j)] * a[(std::size_t) r][(std::size_t) j];
    return c;
}

template <typename Real>
Curve<Real> savitzkyGolaySmooth (const Curve<Real>& v, int window)
{
    const int n = (int) v.size();
    // The window is forced odd and at least 3. For short input it shrinks to the largest odd
    // length that fits, so n = 5 with window 9 uses 5.
    int w = std::max (3, window);
    if (w % 2 == 0)
        ++w;
    if (n < w)
        w = n % 2 == 1 ? n : n - 1;
    // The polynomial order is 3, except 2 for a 3-sample window.
    const int p = w < 4 ? std::max (1, w - 1) : 3;
    if (w < 3 || n < 3)
        return v;
    const auto c = savitzkyGolayCoefficients<Real> (w, p);
    if (c.empty())
        return v;
    const int h = w / 2;
    Curve<Real> out ((std::size_t) n, Real (0));
    for (int i = 0; i < n; ++i)
        for (int j = -h; j <= h; ++j)
        {
            int m = i + j;
            // Indices are mirrored about the edge sample without repeating it: -2 maps to 2 and n
            // + 1 maps to n - 3.
            m = m < 0 ? -m : (m >= n ? 2 * (n - 1) - m : m);
            out[(std::size_t) i] += v[(std::size_t) m] * c[(std::size_t) (j + h)];
        }
    return out;
}

template <typename Real>
Curve<Real> halfSampleShift (const Curve<Real>& v)
{
    Curve<Real> out (v);
    const int n = (int) v.size();
    // Each point is replaced by the Catmull-Rom value halfway between its left neighbour and
    // itself, moving the curve by half a grid step. The first two and last two points keep their
    // values.
    for (int i = 2; i <= n - 3; ++i)
        out[(std::size_t) i] = catmullRom (v[(std::size_t) i - 2], v[(std::size_t) i - 1], v[(std::size_t) i],
                                           v[(std::size_t) i + 1], Real (0.5));
    return out;
}

template <typename Real>
Curve<Real> smoothBins (const Curve<Real>& raw, int smoothing)
{
    if (raw.empty())
        return {};
    Curve<Real> v;
    if (smoothing > 1)
    {
        // Smoothing above 1 uses a window clamped to [3, 99] and made odd, so 50 becomes 51.
        // Smoothing of 1 or less only shifts.
        int w = std::clamp (smoothing, 3, 99);
        if (w % 2 == 0)
            ++w;
        v = halfSampleShift (savitzkyGolaySmooth (raw, w));
    }
    else
        v = halfSampleShift (raw);
    Real p = 0;
    for (auto value : v)
        p = std::max (p, std::abs (value));
    // Renormalises so the largest magnitude is 1. An all-zero curve is left as it is.
    if (p > 0)
        for (auto& value : v)
            value /= p;
    return v;
}

// ---- binned mean and ODR --------------------------------------------------------------------

template <typename Real>
Fit<Real> binnedMeanEstimate (const std::vector<Real>& x, const std::vector<Real>& y, int smoothing)
{
    // The loop reads y at every index of x, so y must be at least as long as x.
    std::vector<std::vector<Real>> bins (gridSize);
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        const Real c = std::clamp (x[i], Real (-1), Real (1));
        // x is clamped to [-1, 1] and scaled to a bin by truncation: x = 0 gives 8191.5, which
        // becomes 8191, and x = 1 gives 16383.
        const int k = std::clamp ((int) ((c + 1) * Real (0.5) * Real (16383)), 0, gridSize - 1);
        bins[(std::size_t) k].push_back (y[i]);
    }
    Curve<Real> curve (gridSize, nan<Real>());
    for (int k = 0; k < gridSize; ++k)
        if (! bins[(std::size_t) k].empty())
        {
            Real s = 0;
            for (auto v : bins[(std::size_t) k])
                s += v;
            curve[(std::size_t) k] = s / Real (bins[(std::size_t) k].size());
        }
    Fit<Real> fit;
    const auto [first, last] = finiteRange (curve);
    // Fewer than two filled bins give an all-zero curve, unlike finishCurve, which would spread a
    // single value. The result is always valid.
    fit.rawBins = (first == -1 || first == last) ? Curve<Real> (gridSize, Real (0))
                                                 : extendEnds (fillInteriorGaps (curve), first, last);
    fit.smoothedBins = smoothBins (fit.rawBins, smoothing);
    fit.valid = true;
    return fit;
}

template <typename Real>
using Pairs = std::vector<std::pair<Real, Real>>;

template <typename Real>
struct Sums
{
    // These are weighted least-squares sums for a line through (x, y). c counts the samples that
    // were accepted.
    Real sw = 0, sx = 0, sxx = 0, sy = 0, sxy = 0;
    int c = 0;

    void add (Real w, Real x, Real y)
    {
        // Weights at or below 1e-10, and NaN weights, are dropped and not counted.
        if (! (w > Real (1e-10)))
            return;
        sw += w;
        sx += w * x;
        sxx += w * x * x;
        sy += w * y;
        sxy += w * x * y;
        ++c;
    }

    /** The local line value at xk, or false when it is undefined. */
    bool value (Real xk, Real& out) const
    {
        // At least two weighted samples are needed for a line.
        if (c <= 1)
            return false;
        const Real det = sxx * sw - sx * sx;
        // det is zero when all samples share one x. The value is then the weighted mean of y.
        if (std::abs (det) < Real (1e-12))
        {
            if (sw > Real (1e-10))
            {
                out = sy / sw;
                return true;
            }
            return false;
        }
        // Points (0, 1) and (1, 3) with weight 1 give det = 1, slope 2 and intercept 1, so xk =
        // 0.5 yields 2.
        out = ((sxy * sw - sy * sx) / det) * xk + (sy * sxx - sxy * sx) / det;
        return true;
    }
};

template <typename Real>
Pairs<Real> sortedByX (Pairs<Real> pairs)
{
    // The comparison uses x only. std::sort is not stable, so pairs with equal x may come out in
    // any order.
    std::sort (pairs.begin(), pairs.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    return pairs;
}

/** Calls visit (x, y, t) for every pair in the window of xk with |u| < 1. */
template <typename Real, typename Visit>
void forEachInWindow (const Pairs<Real>& sorted, Real xk, Real h, Visit&& visit)
{
    // Requires pairs sorted by x. The loop starts at the first x ≥ xk - h and stops past xk + h.
    auto it = std::lower_bound (sorted.begin(), sorted.end(), xk - h,
                                [] (const auto& p, Real v) { return p.first < v; });
    for (; it != sorted.end() && it->first <= xk + h; ++it)
    {
        const Real u = (it->first - xk) / h;
        if (std::abs (u) >= 1)
            continue;
        // This is the tricube weight (1 - |u|³)³: u = 0.5 gives 0.875³ ≈ 0.67.
        const Real a = 1 - std::abs (u) * std::abs (u) * std::abs (u);
        visit (it->first, it->second, a * a * a);
    }
}

template <typename Real>
std::pair<Curve<Real>, std::vector<int>> localLinearFit (const Pairs<Real>& pairs, int size, Real bandwidth)
{
    // A negative size gives empty vectors. A size below 2, or no pairs, gives all NaN and zero
    // counts.
    Curve<Real> curve ((std::size_t) std::max (size, 0), nan<Real>());
    std::vector<int> counts ((std::size_t) std::max (size, 0), 0);
    if (pairs.empty() || size < 2)
        return {curve, counts};
    // This grid uses its own spacing 2 / (size - 1), and the bandwidth is clamped to [0.02, 0.5].
    const Real h = std::clamp (bandwidth, Real (0.02), Real (0.5));
    const auto sorted = sortedByX (pairs);
    for (int k = 0; k < size; ++k)
    {
        const Real xk = Real (2) * Real (k) / Real (size - 1) - Real (1);
        Sums<Real> s;
        forEachInWindow (sorted, xk, h, [&] (Real x, Real y, Real t) { s.add (t, x, y); });
        // counts keeps the window's sample count even where no line can be fitted.
        counts[(std::size_t) k] = s.c;
        Real v;
        if (s.value (xk, v))
            curve[(std::size_t) k] = v;
    }
    return {curve, counts};
}

template <typename Real>
Curve<Real> refineOrthogonal (const Pairs<Real>& pairs, Real bandwidth, Real tolerance)
{
    Curve<Real> result (gridSize, nan<Real>());
    if (pairs.empty())
        return result;
    // The initial fit supplies the starting curve and the counts that later decide which points
    // are reported.
    const auto [init, counts] = localLinearFit (pairs, gridSize, bandwidth);
    if (std::all_of (init.begin(), init.end(), [] (Real v) { return std::isnan (v); }))
        return result;
    Curve<Real> f (init);
    // NaN starts become 0 so the slopes taken from f stay finite.
    for (auto& v : f)
        if (std::isnan (v))
            v = 0;
    const Real h = std::clamp (bandwidth, Real (0.02), Real (0.5));
    const Real delta = Real (2) / Real (16383);
    const auto sorted = sortedByX (pairs);
    for (int pass = 1;; ++pass)
    {
        Curve<Real> next (f);
        for (int k = 0; k < gridSize; ++k)
        {
            const Real xk = Real (k) * delta - 1;
            Sums<Real> s;
            forEachInWindow (sorted, xk, h,
                             [&] (Real x, Real y, Real t)
                             {
                                 // The sample's grid cell is floor((x + 1) / delta): x = 0 gives
                                 // 8191.
                                 const int j = (int) std::clamp (std::floor ((x + 1) / delta), Real (0),
                                                                 Real (gridSize - 1));
                                 // The slope uses one-sided differences at the grid ends and a
                                 // central difference inside.
                                 Real slope =
                                     j == 0 ? (f[1] - f[0]) / delta
                                     : j == gridSize - 1
                                         ? (f[(std::size_t) j] - f[(std::size_t) j - 1]) / delta
                                         : (f[(std::size_t) j + 1] - f[(std::size_t) j - 1]) / (2 * delta);
                                 slope = std::clamp (slope, Real (-10), Real (10));
                                 // A steep local slope lowers the sample's weight. Slope 10, the
                                 // clamp limit, divides it by 101, while a flat slope leaves it
                                 // unchanged.
                                 s.add (t / (slope * slope + 1), x, y);
                             });
            Real v;
            if (s.value (xk, v))
                next[(std::size_t) k] = v;
        }
        Real change = 0;
        for (int k = 0; k < gridSize; ++k)
            change = std::max (change, std::abs (next[(std::size_t) k] - f[(std::size_t) k]));
        f = next;
        // Refinement stops once the largest change falls below tolerance, or after the fifth pass.
        if (change < tolerance || pass == 5)
            break;
    }
    // Points with no sample in their initial window are reported as NaN, even though f holds a
    // value there.
    for (int k = 0; k < gridSize; ++k)
        result[(std::size_t) k] = counts[(std::size_t) k] != 0 ? f[(std::size_t) k] : nan<Real>();
    return result;
}

template <typename Real>
Fit<Real> odrEstimate (const Pairs<Real>& pairs, const std::vector<Real>& nx, const std::vector<Real>& ny,
                       int smoothing)
{
    const auto curve = refineOrthogonal (pairs, Real (0.05), Real (0.0001));
    // When refinement gives no value anywhere, the result comes from the binned mean of the same
    // normalised data.
    if (std::all_of (curve.begin(), curve.end(), [] (Real v) { return std::isnan (v); }))
        return binnedMeanEstimate (nx, ny, smoothing);
    Fit<Real> fit;
    fit.rawBins = finishCurve (curve);
    fit.smoothedBins = smoothBins (fit.rawBins, smoothing);
    fit.valid = true;
    return fit;
}

enum class Choice
{
    Mean,
    ODR
};

/** The whole estimate. Pairs with a non-finite member are left out first, as the production code does. */
template <typename Real>
Fit<Real> estimateTransferFunction (const std::vector<double>& xIn, const std::vector<double>& yIn,
                                    int smoothing, Choice choice)
{
    // Mismatched lengths return an invalid default Fit.
    if (xIn.size() != yIn.size())
        return {};
    std::vector<Real> x, y;
    for (std::size_t i = 0; i < xIn.size(); ++i)
        if (std::isfinite (xIn[i]) && std::isfinite (yIn[i]))
        {
            x.push_back ((Real) xIn[i]);
            y.push_back ((Real) yIn[i]);
        }
    const auto nx = normalisePeak (x), ny = normalisePeak (y);
    // A side that is empty or all zero after filtering makes the fit invalid.
    if (nx.empty() || ny.empty() || nx.size() != ny.size())
        return {};
    Pairs<Real> pairs;
    for (std::size_t i = 0; i < nx.size(); ++i)
        pairs.emplace_back (nx[i], ny[i]);
    if (choice == Choice::ODR)
        return odrEstimate (pairs, nx, ny, smoothing);

    const auto runs = findMonotonicRuns (nx, 2, Real (0.0001));
    // Input without any run, such as constant x, takes the ODR path.
    if (runs.empty())
        return odrEstimate (pairs, nx, ny, smoothing);
    // combineRuns, folded into the loop: keeping every run's curve, as the plain algorithm does,
    // would take gigabytes for noise (tens of thousands of runs).
    Curve<Real> sumR (gridSize, Real (0)), sumF (gridSize, Real (0)), mean (gridSize, nan<Real>());
    std::vector<int> nR (gridSize, 0), nF (gridSize, 0);
    for (const auto& run : runs)
    {
        const auto curve = resampleRun (nx, ny, run);
        for (std::size_t k = 0; k < curve.size(); ++k)
            if (! std::isnan (curve[k]))
            {
                (run.rising ? sumR : sumF)[k] += curve[k];
                // Per-point sums and counts for each direction replace the stored curves.
                ++(run.rising ? nR : nF)[k];
            }
    }
    // Uses the same rising and falling average as combineRuns.
    for (std::size_t k = 0; k < mean.size(); ++k)
        if (nR[k] + nF[k] > 0)
            mean[k] = nR[k] == 0   ? sumF[k] / nF[k]
                      : nF[k] == 0 ? sumR[k] / nR[k]
                                   : (sumF[k] / nF[k] + sumR[k] / nR[k]) / Real (2);
    // If no run covered any grid point, the ODR path is used instead.
    if (std::all_of (mean.begin(), mean.end(), [] (Real v) { return std::isnan (v); }))
        return odrEstimate (pairs, nx, ny, smoothing);
    Fit<Real> fit;
    fit.rawBins = finishCurve (mean);
    fit.smoothedBins = smoothBins (fit.rawBins, smoothing);
    fit.valid = true;
    return fit;
}
} // namespace reference
