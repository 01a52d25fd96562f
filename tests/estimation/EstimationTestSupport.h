/*
 * Shared helpers for the estimation tests. sine and withHysteresis build input and response
 * signals, mapped applies a function to each sample, and Random gives repeatable noise. widened
 * and widenedPairs copy production data into long double so the reference can run on it.
 * matchesReference compares a production curve with a reference curve. It checks NaN positions
 * exactly and the finite values against an absolute tolerance.
 */
#pragma once

#include "ReferenceEstimation.h"
#include "estimation/Estimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace estimation_test
{
constexpr double pi = 3.14159265358979323846;

using LongCurve = std::vector<long double>;

/** x = sin of a 100 Hz tone at 48 kHz (full scale). */
inline std::vector<double> sine (int n, double frequency = 100.0, double phase = 0.0)
{
    // The sample rate is fixed at 48000, so the default 100 Hz gives 480 samples per period and n
    // = 9000 covers 18.75 periods.
    std::vector<double> x ((std::size_t) n);
    for (int i = 0; i < n; ++i)
        x[(std::size_t) i] = std::sin (2.0 * pi * frequency * i / 48000.0 + phase);
    return x;
}

inline std::vector<double> mapped (const std::vector<double>& x, const std::function<double (double)>& f)
{
    std::vector<double> y (x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        y[i] = f (x[i]);
    return y;
}

/** y of a device with hysteresis: a different curve on the way up than on the way down. */
inline std::vector<double> withHysteresis (const std::vector<double>& x, double offset)
{
    std::vector<double> y (x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        // Direction comes from the next sample, or from the previous one for the last sample.
        // Equal neighbours count as falling, so a flat step gets the negative offset.
        const bool rising = i + 1 < x.size() ? x[i + 1] > x[i] : x[i] > x[i - 1];
        y[i] = std::tanh (2.0 * x[i]) + (rising ? offset : -offset);
    }
    return y;
}

/** Deterministic uniform numbers in [lo, hi). */
class Random
{
public:
    // The seed is transformed once here. All later arithmetic is unsigned 64-bit and wraps, so a
    // given seed always gives the same sequence.
    explicit Random (uint64_t seed)
        : state (seed * 2862933555777941757ull + 3037000493ull)
    {
    }

    double next (double lo = -1.0, double hi = 1.0)
    {
        // Advances a linear congruential state, wrapping modulo 2^64.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Keeps the top 53 bits of the state, scales them to a fraction in [0, 1), then maps it
        // linearly onto [lo, hi).
        return lo + (hi - lo) * (double) (state >> 11) * (1.0 / 9007199254740992.0);
    }

    std::vector<double> values (int n, double lo = -1.0, double hi = 1.0)
    {
        std::vector<double> v ((std::size_t) n);
        for (auto& value : v)
            value = next (lo, hi);
        return v;
    }

private:
    uint64_t state;
};

inline std::vector<long double> widened (const std::vector<double>& v)
{
    return {v.begin(), v.end()};
}

inline reference::Pairs<long double> widenedPairs (const SamplePairs& pairs)
{
    reference::Pairs<long double> out;
    // SamplePairs elements are read as (x, y) pairs and widened one by one.
    for (auto [x, y] : pairs)
        out.emplace_back (x, y);
    return out;
}

/** NaN at exactly the same places, and elsewhere within tolerance. */
inline ::testing::AssertionResult matchesReference (const std::vector<double>& actual,
                                                    const LongCurve& expected, long double tolerance)
{
    // A size mismatch fails at once, before any value is compared.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "size " << actual.size() << " instead of " << expected.size();
    long double worst = 0;
    std::size_t worstIndex = 0;
    for (std::size_t i = 0; i < actual.size(); ++i)
    {
        // The first NaN mismatch fails immediately. Positions where both sides are NaN are
        // skipped.
        if (std::isnan (actual[i]) != std::isnan (expected[i]))
            return ::testing::AssertionFailure()
                   << "NaN mismatch at " << i << ": " << actual[i] << " vs " << (double) expected[i];
        if (std::isnan (actual[i]))
            continue;
        const long double diff = std::abs ((long double) actual[i] - expected[i]);
        // Tracks the largest difference and its index, so a failure reports the worst point rather
        // than the first one over the tolerance.
        if (! (diff <= worst))
        {
            worst = diff;
            worstIndex = i;
        }
    }
    // The tolerance is absolute, not relative to the size of the values.
    if (worst > tolerance)
        return ::testing::AssertionFailure()
               << "differs by " << (double) worst << " at " << worstIndex << " (" << actual[worstIndex]
               << " vs " << (double) expected[worstIndex] << ")";
    return ::testing::AssertionSuccess();
}

inline int nanCount (const std::vector<double>& v)
{
    int n = 0;
    for (double value : v)
        n += std::isnan (value) ? 1 : 0;
    return n;
}
} // namespace estimation_test
