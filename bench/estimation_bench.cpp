// Fit speed on 131072 pairs, the largest capture: the production estimators against a plain double
// transcription of the same algorithms, measured in the same run. The "speedup" counter is the
// reference's time divided by the production time.
#include "../tests/estimation/ReferenceEstimation.h"
#include "estimation/Estimation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <time.h>

namespace
{
constexpr int pairCount = 131072;

enum DataSet
{
    sineTanh,
    sineHysteresis,
    noiseCubed
};

struct Data
{
    std::vector<double> x, y;
};

const Data& dataSet (int which)
{
    static const auto sets = []
    {
        std::map<int, Data> out;
        Data sine;
        for (int i = 0; i < pairCount; ++i)
            sine.x.push_back (std::sin (2.0 * 3.14159265358979323846 * 100.0 * i / 48000.0));

        Data tanh = sine, hysteresis = sine;
        for (std::size_t i = 0; i < sine.x.size(); ++i)
        {
            const double v = sine.x[i];
            const bool rising = i + 1 < sine.x.size() ? sine.x[i + 1] > v : v > sine.x[i - 1];
            tanh.y.push_back (std::tanh (3.0 * v));
            hysteresis.y.push_back (std::tanh (3.0 * v) + (rising ? 0.1 : -0.1));
        }

        Data noise;
        uint64_t state = 12345;
        for (int i = 0; i < pairCount; ++i)
        {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            const double v = -1.0 + 2.0 * (double) (state >> 11) * (1.0 / 9007199254740992.0);
            noise.x.push_back (v);
            noise.y.push_back (v * v * v);
        }
        out[sineTanh] = tanh;
        out[sineHysteresis] = hysteresis;
        out[noiseCubed] = noise;
        return out;
    }();
    return sets.at (which);
}

/** CPU time of this thread: the machine is shared, so wall time would count other work too. */
double threadSeconds()
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1e-9 * (double) now.tv_nsec;
}

/** Seconds the double reference needs for one fit, measured once per data set and estimator. */
double referenceSeconds (int which, Estimator choice)
{
    static std::map<std::pair<int, Estimator>, double> cache;
    const auto key = std::make_pair (which, choice);
    if (auto found = cache.find (key); found != cache.end())
        return found->second;

    const auto& data = dataSet (which);
    const double start = threadSeconds();
    auto fit = reference::estimateTransferFunction<double> (
        data.x, data.y, 50, choice == Estimator::Mean ? reference::Choice::Mean : reference::Choice::ODR);
    benchmark::DoNotOptimize (fit);
    const double seconds = threadSeconds() - start;
    return cache[key] = seconds;
}

void fit (benchmark::State& state, Estimator choice)
{
    const int which = (int) state.range (0);
    const auto& data = dataSet (which);
    const double reference = referenceSeconds (which, choice);

    double total = 0.0;
    for (auto _ : state)
    {
        const double start = threadSeconds();
        auto result = estimateTransferFunction (data.x, data.y, 50, choice);
        benchmark::DoNotOptimize (result);
        total += threadSeconds() - start;
    }
    const double perFit = total / (double) state.iterations();
    state.counters["ms"] = perFit * 1e3;
    state.counters["reference_ms"] = reference * 1e3;
    state.counters["speedup"] = reference / perFit;
}

void BM_Mean (benchmark::State& state)
{
    fit (state, Estimator::Mean);
}
void BM_ODR (benchmark::State& state)
{
    fit (state, Estimator::ODR);
}

void BM_SmoothBins99 (benchmark::State& state)
{
    const auto& data = dataSet ((int) state.range (0));
    const auto raw = estimateTransferFunction (data.x, data.y, 1, Estimator::Mean).rawBins;
    for (auto _ : state)
    {
        auto smoothed = smoothBins (raw, 99);
        benchmark::DoNotOptimize (smoothed);
    }
}

void dataSets (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({"set"});
    for (int set : {sineTanh, sineHysteresis, noiseCubed})
        b->Arg (set);
    b->Unit (benchmark::kMillisecond);
}
} // namespace

// set 0: 100 Hz sine at 48 kHz through tanh(3x); 1: the same with hysteresis; 2: uniform noise cubed.
BENCHMARK (BM_Mean)->Apply (dataSets);
BENCHMARK (BM_ODR)->Apply (dataSets);
BENCHMARK (BM_SmoothBins99)->Apply (dataSets);
