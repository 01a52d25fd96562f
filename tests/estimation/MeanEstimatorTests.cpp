/*
 * Tests the production run-based Mean estimator piece by piece against the long double reference.
 * It covers run detection on hand-made cases, resampling and combining on the runInputs set, and
 * the whole estimate end to end. referenceRuns copies production runs into reference::Run, so both
 * sides resample exactly the same runs and any difference comes from the later steps. Further
 * tests fix exact outcomes: identity and gain, a single ramp, cancellation of hysteresis, and the
 * fallback to ODR when x never moves.
 */
#include "EstimationTestSupport.h"

using namespace estimation_test;

namespace
{
struct RunData
{
    // name is streamed into failure messages to identify the input.
    std::string name;
    std::vector<double> x, y;
};

/** Inputs that exercise the run reading: many runs, jitter within runs, flat stretches, gaps. */
std::vector<RunData> runInputs()
{
    std::vector<RunData> data;
    // 9000 samples at 480 per period give 18.75 periods, so there are many rising and falling
    // half-waves plus a partial one at the end.
    const auto x = sine (9000);
    data.push_back ({"sine", x, mapped (x, [] (double v) { return std::tanh (3.0 * v); })});
    data.push_back ({"hysteresis", x, withHysteresis (x, 0.1)});

    // The fixed seed makes the noise, and so the reference result, the same on every run.
    Random random (7);
    auto noise = random.values (3001);
    // Independent uniform samples change direction almost every step, which gives a large number
    // of short runs.
    data.push_back ({"noise", noise, mapped (noise, [] (double v) { return v * v * v; })});

    std::vector<double> ramp;
    // Goes from -1 to 0.5 in 3001 samples, so it forms one rising run that covers only part of the
    // grid.
    for (int i = 0; i <= 3000; ++i)
        ramp.push_back (-1.0 + 1.5 * i / 3000.0);
    data.push_back ({"ramp", ramp, ramp});

    std::vector<double> jitter; // small back-steps inside rising runs, and flat stretches
    for (int i = 0; i < 4000; ++i)
        jitter.push_back (std::sin (i * 0.004) + (i % 7 == 0 ? -0.00009 : 0.0) + (i % 50 < 3 ? 0.0 : 0.0));
    data.push_back ({"jitter", jitter, mapped (jitter, [] (double v) { return v - 0.3 * v * v; })});

    std::vector<double> sparse; // few samples far apart: big NaN gaps between runs
    for (int i = 0; i < 40; ++i)
        sparse.push_back (0.9 * std::sin (i * 1.7) * (i % 3 == 0 ? 0.2 : 1.0));
    data.push_back ({"sparse", sparse, mapped (sparse, [] (double v) { return 2.0 * v + 0.1; })});
    return data;
}

// Copies start, end, direction and x range field by field. minX and maxX widen to long double.
std::vector<reference::Run> referenceRuns (const std::vector<MonotonicRun>& runs)
{
    std::vector<reference::Run> out;
    for (const auto& r : runs)
        out.push_back ({r.start, r.end, r.rising, r.minX, r.maxX});
    return out;
}
} // namespace

TEST (FindMonotonicRuns, SplitsAtReversalsAndIgnoresTinySteps)
{
    struct Case
    {
        std::vector<double> x;
        std::vector<std::pair<std::size_t, std::size_t>> expected; // (start, end)
    };
    const std::vector<Case> cases{
        {{0.0, 0.00005, 0.0001, 0.5}, {{0, 3}}},          // steps <= 1e-4 never start a run
        {{0.0, 1.0, 0.0, 1.0}, {{0, 1}, {1, 2}, {2, 3}}}, // the turning sample is in both runs
        {{0.2, 0.2, 0.2, 0.5, 0.1}, {{0, 3}, {3, 4}}},    // leading flat samples join the first run
        {{0.3, 0.3, 0.3}, {}},                            // constant: no direction, no run
        {{0.1}, {}},
        {{}, {}},
    };
    for (const auto& c : cases)
    {
        // minLength 2 and epsilon 1e-4 are the same values the reference estimate passes.
        const auto runs = findMonotonicRuns (c.x, 2, 0.0001);
        ASSERT_EQ (runs.size(), c.expected.size());
        for (std::size_t r = 0; r < runs.size(); ++r)
        {
            EXPECT_EQ (runs[r].start, c.expected[r].first);
            EXPECT_EQ (runs[r].end, c.expected[r].second);
        }
    }

    // Steps +0.75, +0.5 and -0.75 give a rising run 0..2 and a falling run 2..3. The falling run's
    // range runs from x[3] = 0.0 up to 0.75.
    const auto runs = findMonotonicRuns ({-0.5, 0.25, 0.75, 0.0}, 2, 0.0001);
    ASSERT_EQ (runs.size(), 2u);
    EXPECT_TRUE (runs[0].rising);
    EXPECT_FALSE (runs[1].rising);
    EXPECT_EQ (runs[0].minX, -0.5);
    EXPECT_EQ (runs[0].maxX, 0.75);
    EXPECT_EQ (runs[1].minX, 0.0);

    EXPECT_TRUE (findMonotonicRuns ({0.0, 1.0, 0.0}, 3, 0.0001).empty()); // each run has only 2 samples
}

TEST (ResampleRunAndCombineRuns, MatchTheReference)
{
    for (const auto& data : runInputs())
    {
        // Runs are found once by the production code and reused on both sides.
        const auto runs = findMonotonicRuns (data.x, 2, 0.0001);
        const auto refRuns = referenceRuns (runs);
        const auto wx = widened (data.x), wy = widened (data.y);

        std::vector<std::vector<double>> curves;
        std::vector<LongCurve> refCurves;
        for (std::size_t r = 0; r < runs.size(); ++r)
        {
            curves.push_back (resampleRun (data.x, data.y, runs[r]));
            refCurves.push_back (reference::resampleRun (wx, wy, refRuns[r]));
            // ASSERT stops the whole test at the first run that differs, naming the input and the
            // run index.
            ASSERT_TRUE (matchesReference (curves.back(), refCurves.back(), 1e-12))
                << data.name << " run " << r;
        }
        EXPECT_TRUE (
            matchesReference (combineRuns (curves, runs), reference::combineRuns (refCurves, refRuns), 1e-12))
            << data.name;
    }
}

TEST (ResampleRun, RejectsInvalidRuns)
{
    const std::vector<double> x{-1.0, 0.0, 1.0}, y{1.0, 2.0, 3.0};
    // The first run has a single sample. The second ends at index 3, past the end of a 3-sample x.
    // Both must come back entirely NaN.
    for (const MonotonicRun& run : {MonotonicRun{1, 1, true, 0.0, 0.0}, MonotonicRun{0, 3, true, -1.0, 1.0}})
        EXPECT_EQ (nanCount (resampleRun (x, y, run)), fitGrid::size);
    // y is shorter than x, so the run is rejected the same way.
    EXPECT_EQ (nanCount (resampleRun (x, {1.0, 2.0}, MonotonicRun{0, 2, true, -1.0, 1.0})), fitGrid::size);
    // A valid run spanning the full range [-1, 1] must give a value at every grid point.
    EXPECT_EQ (nanCount (resampleRun (x, y, MonotonicRun{0, 2, true, -1.0, 1.0})), 0);
}

TEST (MeanEstimate, MatchesTheReferenceEndToEnd)
{
    for (const auto& data : runInputs())
    {
        // Smoothing 50 becomes an odd window of 51 in the reference's smoothBins.
        const auto fit = estimateTransferFunction (data.x, data.y, 50, Estimator::Mean);
        const auto ref =
            reference::estimateTransferFunction<long double> (data.x, data.y, 50, reference::Choice::Mean);
        ASSERT_TRUE (fit.valid) << data.name;
        EXPECT_TRUE (matchesReference (fit.rawBins, ref.rawBins, 1e-12)) << data.name;
        EXPECT_TRUE (matchesReference (fit.smoothedBins, ref.smoothedBins, 1e-12)) << data.name;
    }
}

TEST (MeanEstimate, IdentityAndGainGiveTheIdentityLine)
{
    // 65536 samples at 480 per period cover about 136.5 periods, so every grid point is crossed
    // many times in both directions.
    const auto x = sine (65536);
    for (double gain : {1.0, 0.5})
    {
        // Gain 0.5 must vanish too, as in the reference, where x and y are each divided by their
        // own peak before fitting.
        const auto fit = estimateTransferFunction (x, mapped (x, [gain] (double v) { return gain * v; }), 1,
                                                   Estimator::Mean);
        ASSERT_TRUE (fit.valid);
        for (int k = 0; k < fitGrid::size; ++k)
            ASSERT_NEAR (fit.rawBins[(std::size_t) k], fitGrid::x (k), 1e-9) << k;
    }
}

TEST (MeanEstimate, SingleRampIsContinuedWithItsLastSlope)
{
    std::vector<double> ramp;
    // The peak of |x| is 1 at the start, so normalising leaves the ramp unchanged. Grid points
    // above 0.5 exist only through the end extension.
    for (int i = 0; i <= 5000; ++i)
        ramp.push_back (-1.0 + 1.5 * i / 5000.0);
    const auto fit = estimateTransferFunction (ramp, ramp, 1, Estimator::Mean);
    ASSERT_TRUE (fit.valid);
    for (int k = 0; k < fitGrid::size; ++k)
        ASSERT_NEAR (fit.rawBins[(std::size_t) k], fitGrid::x (k), 1e-9) << k; // y peaks at 1 like x
}

TEST (MeanEstimate, HysteresisCancelsWhateverTheNumberOfRuns)
{
    // 2.5 periods: three rising and two falling half-waves (or the other way round).
    for (int n : {1200, 1440, 2400})
    {
        const auto x = sine (n);
        std::vector<double> y (x.size());
        for (std::size_t i = 0; i < x.size(); ++i)
        {
            // Same direction rule as withHysteresis, but with a linear curve 0.5x so the expected
            // mean is exact.
            const bool rising = i + 1 < x.size() ? x[i + 1] > x[i] : x[i] > x[i - 1];
            y[i] = 0.5 * x[i] + (rising ? 0.05 : -0.05);
        }
        const auto runs = findMonotonicRuns (x, 2, 0.0001);
        std::vector<std::vector<double>> curves;
        for (const auto& run : runs)
            curves.push_back (resampleRun (x, y, run));
        // combineRuns is called directly on raw x. It averages the mean of the rising runs with
        // the mean of the falling runs, so +0.05 and -0.05 cancel even when one direction has more
        // runs.
        const auto mean = combineRuns (curves, runs);
        for (int k = 0; k < fitGrid::size; ++k)
        {
            const double xk = fitGrid::x (k);
            // Near ±1 only one direction may reach a grid point, and there the offset does not
            // cancel.
            if (! std::isnan (mean[(std::size_t) k]) && std::abs (xk) < 0.99) // both branches present here
            {
                ASSERT_NEAR (mean[(std::size_t) k], 0.5 * xk, 1e-12) << n << " at " << k;
            }
        }
    }
}

TEST (MeanEstimate, ConstantXFallsBackToOdr)
{
    // Every step is zero, so no run is found. The Mean path must then give exactly the ODR result.
    const std::vector<double> x (500, 0.4);
    Random random (3);
    const auto y = random.values (500);
    const auto mean = estimateTransferFunction (x, y, 50, Estimator::Mean);
    const auto odr = estimateTransferFunction (x, y, 50, Estimator::ODR);
    ASSERT_TRUE (mean.valid);
    EXPECT_EQ (mean.rawBins, odr.rawBins);
}
