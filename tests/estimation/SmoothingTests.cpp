/*
 * Checks the smoothing pipeline from the inside out: the Savitzky-Golay weights and their rejected
 * windows, the smoother on cubics and short inputs, and the half-step shift and fractional
 * advance. It then checks smoothBins, which maps a smoothing value to a window, shifts by half a
 * sample and scales the peak to 1. curveOf samples a function into a vector, and wiggly gives the
 * shared test curve. The last smoothBins test compares against the reference implementation.
 */
#include "EstimationTestSupport.h"

using namespace estimation_test;

namespace
{
std::vector<double> curveOf (int n, const std::function<double (int)>& f)
{
    // Sized up front so each index from 0 to n-1 can be written directly; n must not be negative.
    std::vector<double> v ((std::size_t) n);
    for (int i = 0; i < n; ++i)
        v[(std::size_t) i] = f (i);
    return v;
}

std::vector<double> wiggly() // a curve no smoothing window leaves unchanged
{
    return curveOf (fitGrid::size,
                    [] (int k) { return std::tanh (3.0 * fitGrid::x (k)) + 0.01 * std::sin (k * 0.37); });
}
} // namespace

TEST (SavitzkyGolayCoefficients, MatchTheClassicTables)
{
    // These are the published integer weights divided by their sums, 35 and 21. The cubic fit
    // gives the same centre weights as the quadratic fit.
    const std::vector<double> five{-3, 12, 17, 12, -3}, seven{-2, 3, 6, 7, 6, 3, -2};
    const auto c5 = savitzkyGolayCoefficients (5, 3);
    const auto c7 = savitzkyGolayCoefficients (7, 3);
    const auto c3 = savitzkyGolayCoefficients (3, 2);
    ASSERT_EQ (c5.size(), 5u);
    ASSERT_EQ (c7.size(), 7u);
    ASSERT_EQ (c3.size(), 3u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR (c5[i], five[i] / 35.0, 1e-14);
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_NEAR (c7[i], seven[i] / 21.0, 1e-14);
    // Window 3 with order 2 fits a parabola through all three points, so it must give back the
    // centre sample: weights 0, 1, 0.
    EXPECT_NEAR (c3[0], 0.0, 1e-14);
    EXPECT_NEAR (c3[1], 1.0, 1e-14);
    EXPECT_NEAR (c3[2], 0.0, 1e-14);
}

TEST (SavitzkyGolayCoefficients, RejectUnusableWindows)
{
    // Each pair breaks a different rule: an even window, the order not below the window, a
    // negative order, or a window of 1. Each must give an empty result rather than weights.
    for (auto [window, order] : {std::pair{2, 1}, {4, 3}, {3, 3}, {5, -1}, {1, 0}})
        EXPECT_TRUE (savitzkyGolayCoefficients (window, order).empty()) << window << "/" << order;
}

TEST (SavitzkyGolaySmooth, KeepsCubicsAwayFromTheEdgesAndShortInputs)
{
    const auto cubic = curveOf (400,
                                [] (int i)
                                {
                                    const double t = (i - 200) / 100.0;
                                    return t * t * t - 0.5 * t;
                                });
    for (int window = 5; window <= 99; window += 2)
    {
        const auto smoothed = savitzkyGolaySmooth (cubic, window);
        // Only samples at least half a window from either end are checked. For window 99 that
        // covers i from 49 to 350.
        for (int i = window / 2; i < 400 - window / 2; ++i)
            ASSERT_NEAR (smoothed[(std::size_t) i], cubic[(std::size_t) i], 1e-11) << window << " at " << i;
    }

    // An input shorter than the window comes back unchanged, and an empty input comes back empty.
    EXPECT_EQ (savitzkyGolaySmooth ({1.0, 5.0}, 5), (std::vector<double>{1.0, 5.0}));
    EXPECT_TRUE (savitzkyGolaySmooth ({}, 9).empty());
}

TEST (SmoothBins, MapsTheSmoothingParameterToWindows)
{
    const auto raw = wiggly();
    const auto none = smoothBins (raw, 1);
    EXPECT_EQ (smoothBins (raw, 0), none);
    for (int identity : {2, 3}) // window 3 of order 2 is the identity, up to rounding
    {
        const auto same = smoothBins (raw, identity);
        for (std::size_t i = 0; i < none.size(); ++i)
            ASSERT_NEAR (same[i], none[i], 1e-12) << identity;
    }
    // Example: 4 and 5 both select window 5, while 3 selects window 3, so each even value matches
    // its successor and differs from its predecessor.
    for (int s = 4; s <= 98; s += 2)
    {
        ASSERT_EQ (smoothBins (raw, s), smoothBins (raw, s + 1)) << s; // even values round up to odd windows
        ASSERT_NE (smoothBins (raw, s), smoothBins (raw, s - 1)) << s;
    }
    // Values above 99 are clamped to window 99.
    EXPECT_EQ (smoothBins (raw, 100), smoothBins (raw, 99));
    EXPECT_EQ (smoothBins (raw, 1000), smoothBins (raw, 99));
}

// The edges are mirrored about the first and last sample (an even reflection), which bends a sloped
// line within half a window of the ends; inside, the line passes unchanged apart from the half-step
// shift and the common scale that brings the peak (here at the bent end) to 1.
TEST (SmoothBins, KeepsALineShiftedHalfAStepAndNormalised)
{
    const auto line = [] (double k) { return 0.001 * k - 3.0; };
    const auto samples = curveOf (fitGrid::size, [&] (int k) { return line (k); });
    for (int smoothing : {1, 50})
    {
        const auto out = smoothBins (samples, smoothing);
        ASSERT_EQ (out.size(), samples.size());
        // The unknown common scale is recovered from one interior sample, 8000, against the line
        // taken half a step earlier.
        const double scale = line (8000 - 0.5) / out[8000];
        // Smoothing 50 rounds up to window 51, so 27 samples are skipped at each end. Unsmoothed,
        // only the 2 end samples kept by the half-step shift are skipped.
        const int edge = smoothing > 1 ? 51 / 2 + 2 : 2;
        for (int k = edge; k < fitGrid::size - edge; ++k)
            ASSERT_NEAR (out[(std::size_t) k] * scale, line (k - 0.5), 1e-11) << smoothing << " at " << k;
        double largest = 0.0;
        for (double v : out)
            largest = std::max (largest, std::abs (v));
        // Requires exactly 1.0, not merely close to it.
        EXPECT_EQ (largest, 1.0);
    }
    EXPECT_DOUBLE_EQ (smoothBins (samples, 1).back(),
                      1.0); // unsmoothed, the peak is the unshifted last value
}

TEST (SmoothBins, LeavesSilenceAndEmptinessAlone)
{
    // The all-zero input must stay zero, so the peak scaling has to leave a zero peak alone rather
    // than divide by it.
    EXPECT_EQ (smoothBins (std::vector<double> (fitGrid::size, 0.0), 50),
               std::vector<double> (fitGrid::size, 0.0));
    EXPECT_TRUE (smoothBins ({}, 50).empty());
}

TEST (SmoothBins, MatchesTheReference)
{
    const auto raw = wiggly();
    for (int smoothing : {1, 2, 7, 50, 99})
        EXPECT_TRUE (matchesReference (smoothBins (raw, smoothing),
                                       reference::smoothBins (widened (raw), smoothing), 1e-12))
            << smoothing;
}

TEST (HalfSampleShift, MovesHalfAStepAndKeepsTheEnds)
{
    const auto squares = curveOf (8, [] (int i) { return (double) (i * i); });
    // The first two and last two samples pass unchanged; only indices 2 to 5 are interpolated.
    const auto shifted = halfSampleShift (squares);
    EXPECT_EQ (shifted[0], 0.0);
    EXPECT_EQ (shifted[1], 1.0);
    EXPECT_EQ (shifted[6], 36.0);
    EXPECT_EQ (shifted[7], 49.0);
    for (int i = 2; i <= 5; ++i) // Catmull-Rom reproduces a parabola between its samples
        EXPECT_NEAR (shifted[(std::size_t) i], (i - 0.5) * (i - 0.5), 1e-12);
}

TEST (FractionalAdvance, InterpolatesInteriorValues)
{
    std::vector<double> v{0, 1, 2, 3, 4, 5};
    fractionalAdvance (v, 0.5);
    // Only indices 2 and 3 move forward by half a step; the two samples at each end stay put.
    EXPECT_EQ (v, (std::vector<double>{0, 1, 2.5, 3.5, 4, 5}));

    // A tiny, zero, negative or NaN fraction is a no-op, and the vector stays unchanged.
    for (double negligible : {0.0000000005, 0.0, -0.3, std::nan ("")})
    {
        std::vector<double> w{3, 1, 4, 1, 5, 9};
        fractionalAdvance (w, negligible);
        EXPECT_EQ (w, (std::vector<double>{3, 1, 4, 1, 5, 9})) << negligible;
    }

    std::vector<double> tiny{1, 2, 3}; // too short to interpolate anything
    fractionalAdvance (tiny, 0.5);
    EXPECT_EQ (tiny, (std::vector<double>{1, 2, 3}));
}
