/*
 * Tests the production local linear fit, the orthogonal refinement and the ODR estimate against
 * the long double reference and against exact expectations. pairInputs supplies smooth,
 * hysteretic, noisy, clustered, tiny and clipped point clouds, each kept small enough for the
 * naive reference. Curves are compared at 1e-9 and per-point sample counts must match exactly. The
 * remaining tests check a straight line, a single repeated x, and the fallback to the binned mean
 * when no local line exists.
 */
#include "EstimationTestSupport.h"

using namespace estimation_test;

namespace
{
struct PairData
{
    std::string name;
    SamplePairs pairs;
};

SamplePairs pairsOf (const std::vector<double>& x, const std::vector<double>& y)
{
    return makePairs (x, y);
}

/** Structured and random clouds; small enough for the long double reference. */
std::vector<PairData> pairInputs()
{
    std::vector<PairData> data;
    // 12000 samples are 25 periods. Dividing by tanh(3) makes y reach ±1 where x does.
    const auto x = sine (12000);
    data.push_back ({"sine tanh", pairsOf (x, mapped (x, [] (double v)
                                                      { return std::tanh (3.0 * v) / std::tanh (3.0); }))});
    data.push_back ({"hysteresis", pairsOf (x, withHysteresis (x, 0.1))});

    Random random (11);
    const auto noise = random.values (12000);
    auto cubic = mapped (noise, [] (double v) { return v * v * v; });
    for (auto& v : cubic)
        v += 0.01 * random.next();
    data.push_back ({"noisy cubic", pairsOf (noise, cubic)});

    SamplePairs clusters; // sparse data: windows with no, one or few samples, degenerate windows
    for (int i = 0; i < 300; ++i)
    {
        // The centres are -0.9, -0.45, 0, 0.45 and 0.9. Each x lies within ±0.004 of its centre,
        // far narrower than the 0.05 window, so a window sees one tight cluster or nothing.
        const double centre = -0.9 + 0.45 * (i % 5);
        clusters.push_back ({centre + 0.004 * random.next(), 0.3 * centre + 0.05 * random.next()});
    }
    // A lone pair near the top end gives windows with only one sample.
    clusters.push_back ({0.97, 0.2});
    data.push_back ({"clusters", clusters});

    SamplePairs odd; // a tiny odd-sized input
    for (int i = 0; i < 7; ++i)
        odd.push_back ({random.next(), random.next()});
    data.push_back ({"seven pairs", odd});

    SamplePairs steep; // slopes beyond the clamp
    for (int i = 0; i < 4001; ++i)
    {
        const double v = -1.0 + i / 2000.0;
        // y has slope 20 until it saturates at |v| = 0.05, steeper than the ±10 clamp that
        // refineOrthogonal applies to slopes.
        steep.push_back ({v, std::clamp (20.0 * v, -1.0, 1.0)});
    }
    data.push_back ({"hard clip", steep});
    return data;
}
} // namespace

TEST (LocalLinearFit, MatchesTheReference)
{
    for (const auto& data : pairInputs())
    {
        // Bandwidth 0.05 is the value the ODR estimate uses. counts holds the number of weighted
        // samples per grid point and must match exactly.
        const auto fit = localLinearFit (data.pairs, fitGrid::size, 0.05);
        const auto [refCurve, refCounts] =
            reference::localLinearFit (widenedPairs (data.pairs), fitGrid::size, 0.05L);
        EXPECT_TRUE (matchesReference (fit.curve, refCurve, 1e-9)) << data.name;
        EXPECT_EQ (fit.counts, refCounts) << data.name;
    }
}

TEST (LocalLinearFit, HandlesOtherGridsAndDegenerateInput)
{
    // Index 2 is the noisy cubic input.
    const auto data = pairInputs()[2].pairs;
    // A 2-point grid is the smallest accepted. Bandwidths 0.01 and 2.0 lie outside the reference's
    // [0.02, 0.5] clamp, so they test clamping.
    for (auto [gridSize, bandwidth] : {std::pair{2, 0.05}, {101, 0.01}, {1000, 0.3}, {5000, 2.0}})
    {
        const auto fit = localLinearFit (data, gridSize, bandwidth);
        const auto [refCurve, refCounts] =
            reference::localLinearFit (widenedPairs (data), gridSize, (long double) bandwidth);
        EXPECT_TRUE (matchesReference (fit.curve, refCurve, 1e-9)) << gridSize;
        EXPECT_EQ (fit.counts, refCounts) << gridSize;
    }

    // With no pairs, every one of the 100 points stays NaN.
    EXPECT_EQ (nanCount (localLinearFit ({}, 100, 0.05).curve), 100);
    // A single grid point has no spacing, so it stays NaN even with data.
    EXPECT_EQ (nanCount (localLinearFit (data, 1, 0.05).curve), 1);
}

TEST (RefineOrthogonal, MatchesTheReference)
{
    for (const auto& data : pairInputs())
        EXPECT_TRUE (
            matchesReference (refineOrthogonal (data.pairs, 0.05, 0.0001),
                              reference::refineOrthogonal (widenedPairs (data.pairs), 0.05L, 0.0001L), 1e-9))
            << data.name;
}

TEST (OdrEstimate, StraightLinesComeOutExactly)
{
    Random random (5);
    // 20000 uniform values in [-1, 1) make the peak of |x| close to, but below, 1.
    const auto x = random.values (20000);
    const auto line = [] (double v) { return 0.4 * v + 0.2; };
    const auto fit = estimateTransferFunction (x, mapped (x, line), 1, Estimator::ODR);
    ASSERT_TRUE (fit.valid);
    double xPeak = 0.0, yPeak = 0.0;
    for (double v : x)
    {
        xPeak = std::max (xPeak, std::abs (v));
        yPeak = std::max (yPeak, std::abs (line (v)));
    }
    // Both sides are normalised: y / yPeak as a function of x / xPeak.
    for (int k = 0; k < fitGrid::size; ++k)
        ASSERT_NEAR (fit.rawBins[(std::size_t) k], line (fitGrid::x (k) * xPeak) / yPeak, 1e-9) << k;
}

TEST (OdrEstimate, AllPairsAtOneXGiveTheMeanOfY)
{
    SamplePairs pairs;
    // Every pair shares x = 0.3, so each window's line is degenerate. Its value is expected to be
    // the mean of y, (0.2 + 0.6) / 2 = 0.4.
    for (int i = 0; i < 100; ++i)
        pairs.push_back ({0.3, i % 2 == 0 ? 0.2 : 0.6});
    const auto curve = refineOrthogonal (pairs, 0.05, 0.0001);
    // Rounding in the window means is continued linearly over the empty ends, hence not 1e-15.
    const auto finished = finishCurve (curve);
    for (double v : finished)
        ASSERT_NEAR (v, 0.4, 1e-10);
}

TEST (OdrEstimate, NoValueFallsBackToTheBinnedMean)
{
    // A single pair never gives a line (a window needs two weighted samples).
    const std::vector<double> x{0.5}, y{0.8};
    // After normalising, the pair is (1, 1) and falls in the last bin. One filled bin gives an
    // all-zero curve rather than a constant.
    const auto fit = estimateTransferFunction (x, y, 50, Estimator::ODR);
    ASSERT_TRUE (fit.valid);
    EXPECT_EQ (fit.rawBins, std::vector<double> (fitGrid::size, 0.0)); // one filled bin is not spread
}
