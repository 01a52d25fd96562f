#include "estimation/MeanEstimator.h"

#include "estimation/CurveCompletion.h"
#include "estimation/OdrEstimator.h"
#include "estimation/Smoothing.h"

#include <algorithm>
#include <cmath>

namespace
{

/** First grid index whose x is >= v (fitGrid::size when there is none). */
int firstGridAtLeast (double v) noexcept
{
    int k = (int) std::clamp (std::ceil ((v + 1.0) * 16383.0 * 0.5), 0.0, (double) fitGrid::size);
    while (k > 0 && fitGrid::x (k - 1) >= v)
        --k;
    while (k < fitGrid::size && fitGrid::x (k) < v)
        ++k;
    return k;
}

/** Last grid index whose x is <= v (-1 when there is none). */
int lastGridAtMost (double v) noexcept
{
    int k = (int) std::clamp (std::floor ((v + 1.0) * 16383.0 * 0.5), -1.0, (double) fitGrid::size - 1);
    while (k + 1 < fitGrid::size && fitGrid::x (k + 1) <= v)
        ++k;
    while (k >= 0 && fitGrid::x (k) > v)
        --k;
    return k;
}

/** Grid points kBegin ... kEnd read from one segment of a run: y0 + (x_k - x0) * slope. */
struct RunPiece
{
    int kBegin, kEnd;
    double x0, y0, slope;

    double valueAt (int k) const noexcept { return y0 + (fitGrid::x (k) - x0) * slope; }
};

/** Calls emit for every stretch of grid points that a run's segments cover, each point once, read
    from the first segment that contains it. The segments of a run are joined end to end, so the
    grid points covered so far always form one interval and a segment can only add points on either
    side of it. Every grid point between the run's smallest and largest x is covered, which is why
    the end-point tolerance of the plain per-point search never comes into play here. */
template <typename Emit>
void forEachRunPiece (const std::vector<double>& x, const std::vector<double>& y, const MonotonicRun& run,
                      Emit&& emit)
{
    if (run.end < run.start + 1 || x.size() != y.size() || run.end >= x.size())
        return;

    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    int kLo = 0, kHi = -1; // grid points covered so far: those in [lo, hi]

    for (std::size_t j = run.start; j < run.end; ++j)
    {
        const double x0 = x[j], x1 = x[j + 1];
        const double dx = x1 - x0;
        const double slope = std::abs (dx) >= 1e-12 ? (y[j + 1] - y[j]) / dx : 0.0;
        const double a = std::min (x0, x1), b = std::max (x0, x1);

        if (j == run.start)
        {
            lo = a;
            hi = b;
            kLo = firstGridAtLeast (a);
            kHi = lastGridAtMost (b);
            if (kLo <= kHi)
                emit (RunPiece{kLo, kHi, x0, y[j], slope});
            continue;
        }

        if (a < lo)
        {
            const int k = firstGridAtLeast (a);
            if (k <= kLo - 1)
                emit (RunPiece{k, kLo - 1, x0, y[j], slope});
            lo = a;
            kLo = k;
        }
        if (b > hi)
        {
            const int k = lastGridAtMost (b);
            if (kHi + 1 <= k)
                emit (RunPiece{kHi + 1, k, x0, y[j], slope});
            hi = b;
            kHi = k;
        }
    }
}

/** Calls found for every maximal run of one direction in x, ignoring steps of at most epsilon, in
    order. Leading flat samples belong to the first run; a turning sample belongs to both runs. */
template <typename Found>
void forEachMonotonicRun (const std::vector<double>& x, int minLength, double epsilon, Found&& found)
{
    const std::size_t n = x.size();
    if (n < 2)
        return;

    const std::size_t shortest = (std::size_t) std::max (minLength, 0);
    std::size_t start = 0;
    int dir = 0;
    double lo = x[0], hi = x[0]; // extremes of x[start ... i]

    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        const double d = x[i + 1] - x[i];
        const int s = (d > epsilon) - (d < -epsilon);

        if (dir != 0 && s != 0 && s != dir)
        {
            if (i - start + 1 >= shortest)
                found (MonotonicRun{start, i, dir > 0, lo, hi});
            start = i;
            lo = hi = x[i];
        }
        if (s != 0)
            dir = s;
        lo = std::min (lo, x[i + 1]);
        hi = std::max (hi, x[i + 1]);
    }

    if (dir != 0 && n - start >= shortest)
        found (MonotonicRun{start, n - 1, dir > 0, lo, hi});
}

double combinedMean (double risingSum, int risingCount, double fallingSum, int fallingCount) noexcept
{
    if (risingCount == 0 && fallingCount == 0)
        return noEstimate;
    if (risingCount == 0)
        return fallingSum / fallingCount;
    if (fallingCount == 0)
        return risingSum / risingCount;
    return (fallingSum / fallingCount + risingSum / risingCount) / 2.0;
}

/** Running sum and count, per grid point, of the run curves of one direction, without keeping the
    curves. Short pieces are added point by point; a long piece is a straight line a + b * x_k and
    goes into difference arrays of a and b (in long double, since lines of many runs are summed
    there before the cancellation of their intercepts). */
class DirectionSum
{
public:
    DirectionSum()
        : direct (fitGrid::size, 0.0)
        , interceptSteps (fitGrid::size + 1, 0.0L)
        , slopeSteps (fitGrid::size + 1, 0.0L)
        , countSteps (fitGrid::size + 1, 0)
    {
    }

    void addPiece (const RunPiece& piece) noexcept
    {
        if (piece.kEnd - piece.kBegin < longPiece)
        {
            for (int k = piece.kBegin; k <= piece.kEnd; ++k)
                direct[(std::size_t) k] += piece.valueAt (k);
            return;
        }

        const long double slope = piece.slope;
        const long double intercept = (long double) piece.y0 - (long double) piece.x0 * slope;
        interceptSteps[(std::size_t) piece.kBegin] += intercept;
        interceptSteps[(std::size_t) piece.kEnd + 1] -= intercept;
        slopeSteps[(std::size_t) piece.kBegin] += slope;
        slopeSteps[(std::size_t) piece.kEnd + 1] -= slope;
    }

    void addCoverage (int kBegin, int kEnd) noexcept
    {
        ++countSteps[(std::size_t) kBegin];
        --countSteps[(std::size_t) kEnd + 1];
    }

    /** Turns the difference arrays into sums (in direct) and counts (in countSteps). */
    void resolve() noexcept
    {
        long double intercept = 0.0L, slope = 0.0L;
        int count = 0;
        for (int k = 0; k < fitGrid::size; ++k)
        {
            intercept += interceptSteps[(std::size_t) k];
            slope += slopeSteps[(std::size_t) k];
            count += countSteps[(std::size_t) k];
            direct[(std::size_t) k] += (double) (intercept + slope * (long double) fitGrid::x (k));
            countSteps[(std::size_t) k] = count;
        }
    }

    double sum (int k) const noexcept { return direct[(std::size_t) k]; }
    int count (int k) const noexcept { return countSteps[(std::size_t) k]; }

private:
    // Pieces spanning this many grid points or more go into the difference arrays; their slope is
    // then at most about 2 / (longPiece * grid step), which keeps the intercepts small.
    static constexpr int longPiece = 16;

    std::vector<double> direct;
    std::vector<long double> interceptSteps, slopeSteps;
    std::vector<int> countSteps;
};
} // namespace

std::vector<MonotonicRun> findMonotonicRuns (const std::vector<double>& x, int minLength, double epsilon)
{
    std::vector<MonotonicRun> runs;
    forEachMonotonicRun (x, minLength, epsilon, [&] (const MonotonicRun& run) { runs.push_back (run); });
    return runs;
}

std::vector<double> resampleRun (const std::vector<double>& x, const std::vector<double>& y,
                                 const MonotonicRun& run)
{
    std::vector<double> curve (fitGrid::size, noEstimate);
    forEachRunPiece (x, y, run,
                     [&] (const RunPiece& piece)
                     {
                         for (int k = piece.kBegin; k <= piece.kEnd; ++k)
                             curve[(std::size_t) k] = piece.valueAt (k);
                     });
    return curve;
}

std::vector<double> combineRuns (const std::vector<std::vector<double>>& curves,
                                 const std::vector<MonotonicRun>& runs)
{
    std::vector<double> mean (fitGrid::size, noEstimate);
    const std::size_t runCount = std::min (curves.size(), runs.size());
    for (int k = 0; k < fitGrid::size; ++k)
    {
        double risingSum = 0.0, fallingSum = 0.0;
        int risingCount = 0, fallingCount = 0;
        for (std::size_t r = 0; r < runCount; ++r)
        {
            if ((std::size_t) k >= curves[r].size())
                continue;
            const double value = curves[r][(std::size_t) k];
            if (std::isnan (value))
                continue;
            (runs[r].rising ? risingSum : fallingSum) += value;
            ++(runs[r].rising ? risingCount : fallingCount);
        }
        mean[(std::size_t) k] = combinedMean (risingSum, risingCount, fallingSum, fallingCount);
    }
    return mean;
}

FitResult meanEstimate (const std::vector<double>& nx, const std::vector<double>& ny, int smoothing)
{
    const auto odrInstead = [&] { return odrEstimate (makePairs (nx, ny), nx, ny, smoothing); };

    if (nx.size() != ny.size())
        return odrInstead();

    // Each run is folded into the sums as soon as it is found, so no run list and no per-run curve is
    // kept: memory stays at a few grid-sized arrays.
    DirectionSum rising, falling;
    bool anyRun = false;
    forEachMonotonicRun (nx, 2, 0.0001,
                         [&] (const MonotonicRun& run)
                         {
                             anyRun = true;
                             auto& sum = run.rising ? rising : falling;
                             const int kBegin = firstGridAtLeast (run.minX), kEnd = lastGridAtMost (run.maxX);
                             if (kBegin > kEnd)
                                 return;
                             sum.addCoverage (kBegin, kEnd);
                             forEachRunPiece (nx, ny, run,
                                              [&] (const RunPiece& piece) { sum.addPiece (piece); });
                         });
    if (! anyRun)
        return odrInstead();

    rising.resolve();
    falling.resolve();

    std::vector<double> mean (fitGrid::size);
    bool anyValue = false;
    for (int k = 0; k < fitGrid::size; ++k)
    {
        mean[(std::size_t) k] =
            combinedMean (rising.sum (k), rising.count (k), falling.sum (k), falling.count (k));
        anyValue = anyValue || ! std::isnan (mean[(std::size_t) k]);
    }
    if (! anyValue)
        return odrInstead();

    FitResult result;
    result.rawBins = finishCurve (mean);
    result.smoothedBins = smoothBins (result.rawBins, smoothing);
    result.valid = true;
    return result;
}
