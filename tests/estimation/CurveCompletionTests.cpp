/*
 * Tests the helpers that turn a fitted curve with gaps into a full finite one. They cover peak
 * normalisation, finding the first and last known entries, linear filling between known entries,
 * and straight-line extension of the ends. finishCurve combines them over the whole fit grid, and
 * is checked on all-gap, single-value and sparse inputs.
 */
#include "EstimationTestSupport.h"

using namespace estimation_test;

namespace
{
// Marks an entry with no estimate; the checks read such entries back with std::isnan.
constexpr double gap = noEstimate;
}

TEST (NormalisePeak, ScalesToPeakOneAndRejectsSilence)
{
    // The peak magnitude is 2.0, so each value is halved and its sign kept.
    EXPECT_EQ (normalisePeak ({0.5, -2.0, 1.0}), (std::vector<double>{0.25, -1.0, 0.5}));
    EXPECT_TRUE (normalisePeak ({}).empty());
    // All-zero input, negative zero included, has no peak to scale by and gives an empty result.
    EXPECT_TRUE (normalisePeak ({0.0, 0.0, -0.0}).empty());
}

TEST (FiniteRange, FindsFirstAndLastValue)
{
    // Indices of the first and last known values; -1 for both when there are none.
    EXPECT_EQ (finiteRange ({gap, 1.0, gap, 2.0, gap}), std::make_pair (1, 3));
    EXPECT_EQ (finiteRange ({gap, gap}), std::make_pair (-1, -1));
    EXPECT_EQ (finiteRange ({}), std::make_pair (-1, -1));
}

TEST (FillInteriorGaps, InterpolatesOnlyBetweenKnownValues)
{
    // Known 1 at index 1 and 4 at index 4 rise by 1 per step, giving 2 and 3. Gaps outside that
    // range stay NaN.
    const auto filled = fillInteriorGaps ({gap, 1.0, gap, gap, 4.0, gap});
    EXPECT_TRUE (std::isnan (filled[0]));
    EXPECT_EQ (filled[2], 2.0);
    EXPECT_EQ (filled[3], 3.0);
    EXPECT_TRUE (std::isnan (filled[5]));

    const std::vector<double> single{gap, 5.0, gap};
    const auto unchanged = fillInteriorGaps (single);
    EXPECT_TRUE (std::isnan (unchanged[0]) && unchanged[1] == 5.0 && std::isnan (unchanged[2]));
}

TEST (ExtendEnds, ContinuesWithTheEdgeSlopes)
{
    // The start slope, 2 - 1 = 1, gives 0 and then -1 going back. The end slope, 4 - 2 = 2, gives
    // 6.
    const auto extended = extendEnds ({gap, gap, 1.0, 2.0, 4.0, gap}, 2, 4);
    EXPECT_EQ (extended, (std::vector<double>{-1.0, 0.0, 1.0, 2.0, 4.0, 6.0}));

    // A single known value has no slope: the ends stay flat.
    EXPECT_EQ (extendEnds ({gap, 3.0, gap}, 1, 1), (std::vector<double>{3.0, 3.0, 3.0}));

    // A range of -1, -1 leaves the curve as it is.
    const auto untouched = extendEnds ({gap, gap}, -1, -1);
    EXPECT_TRUE (std::isnan (untouched[0]) && std::isnan (untouched[1]));
}

TEST (FinishCurve, AlwaysGivesAFullFiniteCurve)
{
    std::vector<double> empty (fitGrid::size, gap);
    EXPECT_EQ (finishCurve (empty), std::vector<double> (fitGrid::size, 0.0));

    auto single = empty;
    single[700] = 0.25;
    // The single value 0.25 fills the whole grid unscaled, so finishCurve does not normalise the
    // peak.
    EXPECT_EQ (finishCurve (single), std::vector<double> (fitGrid::size, 0.25));

    auto partial = empty;
    for (int k = 4000; k <= 12000; k += 1000) // a sparse line y = x
        partial[(std::size_t) k] = fitGrid::x (k);
    // Interior filling plus end extension must reproduce y = x exactly across the grid, beyond
    // both ends of the known range.
    const auto finished = finishCurve (partial);
    for (int k = 0; k < fitGrid::size; ++k)
        ASSERT_NEAR (finished[(std::size_t) k], fitGrid::x (k), 1e-12) << k;
}
