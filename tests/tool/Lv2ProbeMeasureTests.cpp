#include "ToolRunner.h"

#include <gtest/gtest.h>

// The tool hosts the built LV2 bundle of this plug-in as the device under test, through JUCE's LV2
// hosting as any other LV2 plug-in: the plug-in passes its main input through unchanged, so the
// measured curve is the identity, and no delay is found.
TEST (Lv2ProbeAsDevice, MeasuresTheIdentity)
{
    ToolSandbox sandbox;
    const auto run = sandbox.run ({"measure", "--plugin", QUENMARK_PROBE_LV2_BUNDLE, "--detect-latency",
                                   "--length", "32k", "--out", "probe.tfunc"});
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_TRUE (run.out.contains ("Quenmark Probe")) << run.out;
    EXPECT_TRUE (run.err.contains ("latency-x 0.00")) << run.err;

    const auto table = readPresetTable (sandbox.file ("probe.tfunc"));
    ASSERT_EQ (table.size(), 16384u);
    const auto deviation = largestDeviation (table, [] (double x) { return x; });
    std::cout << "[ measured ] largest deviation from the identity " << deviation << std::endl;
    EXPECT_LT (deviation, 0.01);
}
