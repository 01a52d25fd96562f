#include "ToolRunner.h"

#include "TableFunctions.h"
#include "TestCurveDevice.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** The number after "by " in the tool's latency report. */
double reportedLatency (const juce::String& err)
{
    return err.fromFirstOccurrenceOf ("the input by ", false, false).getDoubleValue();
}

// The test plug-in delays by a known fraction of a sample and distorts with a known curve; measured
// through the host path with latency detection, both come out as built.
TEST (PluginMeasurement, DetectsTheFractionalDelayAndFindsTheCurve)
{
    ToolSandbox sandbox;
    const auto run =
        sandbox.run ({"measure", "--plugin", QUENMARK_TEST_PLUGIN, "--param", "Drive=3", "--detect-latency",
                      "--length", "32k", "--out", "plugin.tfunc", "--png", "plugin.png"});
    ASSERT_EQ (run.exitCode, 0) << run.err;

    EXPECT_NEAR (reportedLatency (run.err), test_curve::delaySamples, 0.05) << run.err;
    EXPECT_TRUE (run.err.contains ("latency-x 3.37")) << run.err;
    EXPECT_TRUE (run.out.contains ("Quenmark Test Curve")) << run.out;

    // With the delay compensated the pairs lie on tanh (3x), scaled to peak 1; 0.01 leaves room for
    // the smoothing and the hundredth of a sample to which the latency parameter rounds.
    const auto table = readPresetTable (sandbox.file ("plugin.tfunc"));
    ASSERT_EQ (table.size(), 16384u);
    double worst = 0.0;

    for (size_t k = 0; k < table.size(); ++k)
        worst = std::max (worst,
                          std::abs (table[k] - std::tanh (3.0 * tableX (k, table.size())) / std::tanh (3.0)));

    EXPECT_LT (worst, 0.01);
    EXPECT_TRUE (sandbox.file ("plugin.png").existsAsFile());
}

TEST (PluginMeasurement, UnknownParameterNamesTheAvailableOnes)
{
    ToolSandbox sandbox;
    const auto run = sandbox.run (
        {"measure", "--plugin", QUENMARK_TEST_PLUGIN, "--param", "Volume=3", "--out", "plugin.tfunc"});
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_TRUE (run.err.contains ("no parameter \"Volume\" (it has: Drive")) << run.err;
    EXPECT_FALSE (sandbox.file ("plugin.tfunc").exists());
}
} // namespace
