// A sweep of 8 steps, each a 64k Mean fit of the built-in tanh, beside one measure of the same device:
// the steps run side by side on the machine's cores, so with N cores the sweep should take about
// 8 / N times one measure (4 on two cores), and under 5. x_one_measure gives the sweep's time in
// measures, each iteration timing one measure and the sweep back to back in the same way.
#include "TemporaryConfigHome.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

namespace
{
constexpr int sweepSteps = 8;

/** Runs the tool to the end, its output discarded; false when it failed. */
bool runTool (const juce::StringArray& args)
{
    juce::StringArray command{QUENMARK_PROBE_EXECUTABLE};
    command.addArray (args);
    juce::ChildProcess process;
    return process.start (command, 0) && process.waitForProcessToFinish (600000) &&
           process.getExitCode() == 0;
}

/** The folder the runs write into, and the configuration folder that keeps them out of the user's. */
const juce::File& workFolder()
{
    static const TemporaryConfigHome configHome;
    static const auto folder = []
    {
        auto f = uniqueTemporaryFolder ("quenmark-sweep-bench");
        f.createDirectory();
        return f;
    }();
    return folder;
}

bool measureOnce()
{
    return runTool ({"measure", "--dut", "builtin:tanh", "--length", "64k", "--out",
                     workFolder().getChildFile ("one.tfunc").getFullPathName()});
}

void BM_MeasureOnce (benchmark::State& state)
{
    for (auto _ : state)
        if (! measureOnce())
            state.SkipWithError ("measure failed");
}

/** Seconds that run takes; ok turns false when it fails. */
double secondsOf (const std::function<bool()>& run, bool& ok)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    ok = run() && ok;
    return (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
}

// Each iteration times one measure and then the sweep, the same way and back to back, so that both see
// the same machine: x_one_measure is the ratio of their sums.
void BM_Sweep8Steps (benchmark::State& state)
{
    const auto jobs = (int) state.range (0);
    double sweepSeconds = 0.0, measureSeconds = 0.0;
    bool ok = true;

    for (auto _ : state)
    {
        measureSeconds += secondsOf (measureOnce, ok);
        sweepSeconds += secondsOf (
            [jobs]
            {
                return runTool ({"sweep", "--dut", "builtin:tanh", "--vary",
                                 "drive=1:8:" + juce::String (sweepSteps), "--length", "64k", "--jobs",
                                 juce::String (jobs), "--out-dir",
                                 workFolder().getChildFile ("sweep").getFullPathName()});
            },
            ok);
    }

    if (! ok)
        state.SkipWithError ("a run failed");

    state.counters["x_one_measure"] = sweepSeconds / measureSeconds;
    state.counters["one_measure_ms"] = measureSeconds / (double) state.iterations() * 1000.0;
}
} // namespace

BENCHMARK (BM_MeasureOnce)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
BENCHMARK (BM_Sweep8Steps)
    ->ArgName ("jobs")
    ->Arg (1)
    ->Arg (juce::SystemStats::getNumCpus())
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations (3);
