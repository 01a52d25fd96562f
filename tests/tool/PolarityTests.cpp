#include "ToolRunner.h"

#include "TestShaperCurve.h"
#include "TestSignal.h"
#include "measure/TableFunctions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const juce::String ladspaPlugin = QUENMARK_TEST_LADSPA;
const juce::String lv2UriBase = QUENMARK_TEST_LV2_URI_BASE;
const juce::StringArray lv2Path{"LV2_PATH=" + juce::String (QUENMARK_TEST_LV2_FOLDER)};
const juce::String inverting = juce::String (test_shaper::invertVariable) + "=1";

struct PluginCase
{
    const char* name;
    juce::String plugin;
    test_shaper::Shape shape;
    double gainDb;
    bool inverted;
};

std::ostream& operator<< (std::ostream& os, const PluginCase& c)
{
    return os << c.name;
}

class PluginPolarity : public testing::TestWithParam<PluginCase>
{
};

// A plug-in that turns the signal over is measured as it is: its delay is found from the lead-in's
// negative correlation, the curve falls as the unit's does (the preset keeps it so, for the sibling
// plug-in to play), the fit is as close as for the same unit upright, and the summary says so.
TEST_P (PluginPolarity, InvertingUnitsAreFoundAndMeasuredAsTheyAre)
{
    const auto& c = GetParam();
    ToolSandbox sandbox;
    juce::StringArray environment (lv2Path);

    if (c.inverted)
        environment.add (inverting);

    const auto run =
        sandbox.run ({"measure", "--plugin", c.plugin, "--param", "Gain=" + juce::String (c.gainDb),
                      "--detect-latency", "--length", "32k", "--out", "unit.tfunc"},
                     environment);
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_NEAR (reportedLatency (run.err), test_shaper::latencySamples, 0.01) << run.err;
    EXPECT_EQ (run.out.contains ("; polarity inverted"), c.inverted) << run.out;
    EXPECT_LT (reportedModelErrorDb (run.out), -40.0) << run.out;

    const auto sign = c.inverted ? -1.0 : 1.0;
    const auto table = readPresetTable (sandbox.file ("unit.tfunc"));
    EXPECT_LT (
        largestDeviation (table, [&] (double x) { return sign * test_shaper::curve (c.shape, x, c.gainDb); }),
        0.01);
}

// At -10 dB the hard shape never reaches its clip: a plain inverter.
INSTANTIATE_TEST_SUITE_P (
    LadspaAndLv2, PluginPolarity,
    testing::Values (PluginCase{"ladspa_tanh", ladspaPlugin, test_shaper::Shape::soft, 0.0, false},
                     PluginCase{"ladspa_minus_tanh", ladspaPlugin, test_shaper::Shape::soft, 0.0, true},
                     PluginCase{"lv2_inverter", lv2UriBase + "pair-hard", test_shaper::Shape::hard, -10.0,
                                true}),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

/** The unit recorded: -tanh (drive x), or -x for drive 0. */
double invertingUnit (double drive, double x)
{
    return drive > 0.0 ? -std::tanh (drive * x) : -x;
}

struct RecordingCase
{
    const char* name;
    std::vector<float> input;
    double drive; // of the unit's tanh; 0 for a plain inverter
    int delay;    // of the output; found with --detect-latency where it is not 0
    const char* algorithm;
    double curveCheckedUpTo; // |x| up to which the table must follow the unit's curve; 0 for nowhere
};

std::ostream& operator<< (std::ostream& os, const RecordingCase& c)
{
    return os << c.name;
}

class RecordingPolarity : public testing::TestWithParam<RecordingCase>
{
};

// A recording pair of an inverting unit: the delay of a broadband recording is found by the
// correlation's magnitude and the falling curve is measured, by ODR from noise as by Mean from a sine.
// ODR's curve is checked where noise is dense, in shape (its sparse extremes set the scale).
TEST_P (RecordingPolarity, InvertingUnitsAreFoundAndMeasuredAsTheyAre)
{
    const auto& c = GetParam();
    ToolSandbox sandbox;
    std::vector<float> output ((size_t) c.delay, 0.0f);

    for (size_t i = 0; i + (size_t) c.delay < c.input.size(); ++i)
        output.push_back ((float) invertingUnit (c.drive, c.input[i]));

    writeWav (sandbox.file ("in.wav"), c.input, 48000.0);
    writeWav (sandbox.file ("out.wav"), output, 48000.0);

    juce::StringArray args{"measure",   "--input",  "in.wav", "--output", "out.wav",   "--algorithm",
                           c.algorithm, "--length", "32k",    "--out",    "unit.tfunc"};

    if (c.delay != 0)
        args.add ("--detect-latency");

    const auto run = sandbox.run (args);
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_TRUE (run.out.contains ("; polarity inverted")) << run.out;
    EXPECT_FALSE (run.err.contains ("warning")) << run.err;

    if (c.delay != 0)
    {
        EXPECT_NEAR (reportedLatency (run.err), c.delay, 0.01) << run.err;
    }

    // The sine peaks at -1 dBFS: the fitted curve is the unit's up to that peak, scaled to 1.
    const auto peak = std::pow (10.0, -1.0 / 20.0);
    const auto curve = [&] (double x) { return invertingUnit (c.drive, peak * x); };
    const auto table = readPresetTable (sandbox.file ("unit.tfunc"));

    if (c.curveCheckedUpTo >= 1.0)
    {
        EXPECT_LT (largestDeviation (table, curve), 0.01);
    }
    else if (c.curveCheckedUpTo > 0.0)
    {
        // Against the curve's own value at half the range, whatever ODR's ends make of the scale.
        const auto half = 0.5 * c.curveCheckedUpTo;

        for (auto x = -c.curveCheckedUpTo; x <= c.curveCheckedUpTo; x += 0.125)
            EXPECT_NEAR (lookUpTable (table, x) / lookUpTable (table, half), curve (x) / curve (half), 0.01)
                << "at x = " << x;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Recordings, RecordingPolarity,
    testing::Values (
        RecordingCase{"inverter_noise", generateBroadbandLeadIn (-1.0, 40000), 0.0, 100, "odr", 0.5},
        RecordingCase{"minus_tanh_noise", generateBroadbandLeadIn (-1.0, 40000), 3.0, 100, "odr", 0.0},
        RecordingCase{"minus_tanh_sine_aligned", generateSine (100.0, -1.0, 48000.0, 40000), 3.0, 0, "mean",
                      1.0}),
    [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace
