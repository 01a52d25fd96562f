#include "EstimationTestSupport.h"

using namespace estimation_test;

namespace
{
constexpr double inf = std::numeric_limits<double>::infinity();

void expectInvalid (const FitResult& fit)
{
    EXPECT_FALSE (fit.valid);
    EXPECT_TRUE (fit.rawBins.empty());
    EXPECT_TRUE (fit.smoothedBins.empty());
}
} // namespace

TEST (EstimateTransferFunction, RejectsInputsWithoutSignal)
{
    const auto x = sine (100);
    for (auto choice : {Estimator::Mean, Estimator::ODR})
    {
        expectInvalid (estimateTransferFunction ({}, {}, 50, choice));
        expectInvalid (estimateTransferFunction (x, std::vector<double> (100, 0.0), 50, choice));
        expectInvalid (estimateTransferFunction (std::vector<double> (100, 0.0), x, 50, choice));
        expectInvalid (estimateTransferFunction (x, sine (101), 50, choice));
        expectInvalid (estimateTransferFunction (std::vector<double> (50, std::nan ("")),
                                                 std::vector<double> (50, 1.0), 50, choice));
    }
}

TEST (EstimateTransferFunction, LeavesNonFinitePairsOut)
{
    const auto x = sine (24000);
    const auto y = mapped (x, [] (double v) { return std::tanh (3.0 * v); });

    auto dirtyX = x, dirtyY = y;
    std::vector<double> cleanX, cleanY;
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        if (i % 97 == 5)
            dirtyX[i] = std::nan ("");
        else if (i % 89 == 7)
            dirtyY[i] = (i % 2 == 0) ? inf : -inf;
        else if (i % 101 == 3)
            dirtyX[i] = inf;
        else
        {
            cleanX.push_back (x[i]);
            cleanY.push_back (y[i]);
        }
    }

    for (auto choice : {Estimator::Mean, Estimator::ODR})
    {
        const auto dirty = estimateTransferFunction (dirtyX, dirtyY, 50, choice);
        const auto clean = estimateTransferFunction (cleanX, cleanY, 50, choice);
        ASSERT_TRUE (dirty.valid);
        EXPECT_EQ (dirty.rawBins, clean.rawBins);
        EXPECT_EQ (dirty.smoothedBins, clean.smoothedBins);
        EXPECT_EQ (nanCount (dirty.smoothedBins), 0);
    }
}

TEST (EstimateTransferFunction, ResultsAreCompleteAndPeakAtOne)
{
    Random random (9);
    const auto x = random.values (3000);
    for (auto choice : {Estimator::Mean, Estimator::ODR})
    {
        const auto fit =
            estimateTransferFunction (x, mapped (x, [] (double v) { return v * v * v; }), 50, choice);
        ASSERT_TRUE (fit.valid);
        ASSERT_EQ (fit.rawBins.size(), (std::size_t) fitGrid::size);
        ASSERT_EQ (fit.smoothedBins.size(), (std::size_t) fitGrid::size);
        double peak = 0.0;
        for (double v : fit.smoothedBins)
        {
            ASSERT_TRUE (std::isfinite (v));
            peak = std::max (peak, std::abs (v));
        }
        EXPECT_EQ (peak, 1.0);
    }
}

// Ground truth: a 100 Hz sine at 48 kHz through a known curve g, 65536 pairs. The fitted table entry k
// should be g(x_{k - 1/2}) / peak, the true normalised curve half a step back.
//
// Tolerances: Mean interpolates linearly between samples 2*pi/480 apart in phase; where the sine is
// steepest the chord between two samples is ~0.013 apart in x, so the error is h^2/8 * |g''|, about
// 2e-5 * max|g''| (and less near the peaks where samples crowd). ODR fits a local line over a +-0.05
// window, so its bias is about the curvature times the window's second moment, (h^2 / 7) * |g''| / 2
// for a tricube weight, ~2e-4 * |g''|, for smooth curves. A hard-clip knee (at x = 2/3, slope 1.5 to
// 0) has no second derivative: Mean's chord across it deviates by at most slope * spacing / 4, with a
// sample spacing of 0.0131 * sqrt(1 - 4/9) = 0.0098 there; ODR's local line rounds the corner over the
// window, a deviation of order slope * h / 5. Smoothing is off (setting 1) so that only the
// estimator's error is measured.
TEST (EstimateTransferFunction, RecoversKnownCurves)
{
    struct Curve
    {
        std::string name;
        std::function<double (double)> g;
        double maxSecondDerivative;
        bool hasKnee;
    };
    const std::vector<Curve> curves{
        {"tanh(3x)", [] (double v) { return std::tanh (3.0 * v); }, 6.9, false},
        {"asymmetric", [] (double v) { return v + 0.3 * v * v - 0.2 * v * v * v; }, 1.8, false},
        {"hard clip", [] (double v) { return std::clamp (1.5 * v, -1.0, 1.0); }, 0.0, true},
    };

    const auto x = sine (65536);
    for (const auto& curve : curves)
    {
        double peak = 0.0;
        for (int k = 0; k < fitGrid::size; ++k)
            peak = std::max (peak, std::abs (curve.g (fitGrid::x (k))));

        for (auto [choice, name] : {std::pair{Estimator::Mean, "Mean"}, {Estimator::ODR, "ODR"}})
        {
            const auto fit = estimateTransferFunction (x, mapped (x, curve.g), 1, choice);
            ASSERT_TRUE (fit.valid);

            const bool mean = choice == Estimator::Mean;
            const double smoothTolerance =
                mean ? 2.2e-5 * curve.maxSecondDerivative + 1e-9 : 2e-4 * curve.maxSecondDerivative + 1e-6;
            const double kneeTolerance = mean ? 1.5 * 0.0098 / 4.0 : 1.5 * 0.05 / 5.0;

            double worst = 0.0;
            for (int k = 2; k < fitGrid::size - 2; ++k)
            {
                const double truth = curve.g (fitGrid::x (k) - 0.5 * fitGrid::step) / peak;
                worst = std::max (worst, std::abs (fit.smoothedBins[(std::size_t) k] - truth));
            }
            EXPECT_LT (worst, curve.hasKnee ? kneeTolerance : smoothTolerance) << curve.name << " " << name;
        }
    }
}
