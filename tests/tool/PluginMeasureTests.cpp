#include "ToolRunner.h"

#include "TestCurveDevice.h"
#include "TestShaperCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const juce::String vst3Plugin = QUENMARK_TEST_PLUGIN;
const juce::String ladspaPlugin = QUENMARK_TEST_LADSPA;
const juce::String lv2Folder = QUENMARK_TEST_LV2_FOLDER;
const juce::String lv2UriBase = QUENMARK_TEST_LV2_URI_BASE;
const juce::String lv2Bundle = lv2Folder + "/quenmark-test-shaper.lv2";
const juce::String lv2PairBundle = lv2Folder + "/quenmark-test-pair.lv2";
const juce::String lv2ChoicesBundle = lv2Folder + "/quenmark-test-choices.lv2";
const juce::StringArray lv2Path{"LV2_PATH=" + lv2Folder};

/** The choice plug-in's drives by label, in the order of their values, as params lists them. */
juce::String namedDrivesListed()
{
    juce::StringArray labels;

    for (const auto& named : test_shaper::namedDrives)
        labels.add (juce::String::fromUTF8 (named.label));

    return labels.joinIntoString (" | ");
}

// The VST3 test plug-in delays by a known fraction of a sample and distorts with a known curve;
// measured through the host path with latency detection, both come out as built.
TEST (PluginMeasurement, DetectsTheFractionalDelayAndFindsTheCurve)
{
    ToolSandbox sandbox;
    const auto run =
        sandbox.run ({"measure", "--plugin", vst3Plugin, "--param", "Drive=3", "--detect-latency", "--length",
                      "32k", "--out", "plugin.tfunc", "--png", "plugin.png"});
    ASSERT_EQ (run.exitCode, 0) << run.err;

    EXPECT_NEAR (reportedLatency (run.err), test_curve::defaultDelay, 0.05) << run.err;
    EXPECT_TRUE (run.err.contains ("latency-x 3.37")) << run.err;
    EXPECT_TRUE (run.out.contains ("Quenmark Test Curve")) << run.out;

    // With the delay compensated the pairs lie on tanh (3x), scaled to peak 1; 0.01 leaves room for
    // the smoothing and the hundredth of a sample to which the latency parameter rounds.
    const auto table = readPresetTable (sandbox.file ("plugin.tfunc"));
    ASSERT_EQ (table.size(), 16384u);
    EXPECT_LT (largestDeviation (table, [] (double x) { return std::tanh (3.0 * x); }), 0.01);
    EXPECT_TRUE (sandbox.file ("plugin.png").existsAsFile());
}

struct GainCase
{
    const char* name;
    juce::String plugin;
    juce::String gain; // as typed, in the plug-in's units (dB)
    double gainDb;
    juce::StringArray environment = {};
};

std::ostream& operator<< (std::ostream& os, const GainCase& c)
{
    return os << c.name;
}

class ShaperGain : public testing::TestWithParam<GainCase>
{
};

// A gain typed in dB, on a range that does not start at 0, reaches the plug-in before its first block
// in every format: the measured curve is the one of that gain, not the default's.
TEST_P (ShaperGain, MeasuresTheCurveOfTheGainSet)
{
    const auto& c = GetParam();
    ToolSandbox sandbox;
    const auto run = sandbox.run ({"measure", "--plugin", c.plugin, "--param", "Gain=" + c.gain,
                                   "--detect-latency", "--length", "32k", "--out", "shaper.tfunc"},
                                  c.environment);
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_TRUE (run.err.contains ("parameter Gain = " + c.gain.upToFirstOccurrenceOf (" ", false, false)))
        << run.err;
    EXPECT_TRUE (run.err.contains ("latency-x " + juce::String (test_shaper::latencySamples) + ".00"))
        << run.err;

    const auto curveAt = [] (double gainDb)
    { return [gainDb] (double x) { return test_shaper::curve (test_shaper::Shape::soft, x, gainDb); }; };
    const auto table = readPresetTable (sandbox.file ("shaper.tfunc"));
    EXPECT_LT (largestDeviation (table, curveAt (c.gainDb)), 0.01);
    EXPECT_GT (largestDeviation (table, curveAt (test_shaper::defaultGainDb)), 0.05);
}

INSTANTIATE_TEST_SUITE_P (LadspaAndLv2, ShaperGain,
                          testing::Values (GainCase{"ladspa_minus_10", ladspaPlugin, "-10", -10.0},
                                           GainCase{"ladspa_5", ladspaPlugin, "5", 5.0},
                                           GainCase{"ladspa_7_25_with_unit", ladspaPlugin, "7.25 dB", 7.25},
                                           GainCase{"lv2_bundle_minus_10", lv2Bundle, "-10", -10.0},
                                           GainCase{"lv2_bundle_5", lv2Bundle, "5", 5.0},
                                           GainCase{"lv2_uri_10", lv2UriBase + "shaper", "10", 10.0,
                                                    lv2Path}),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

class Lv2NamedChoice : public testing::TestWithParam<test_shaper::NamedDrive>
{
};

// A choice of an LV2 plug-in is set by its label, read as UTF-8 however far beyond ASCII, and selects
// the value the description gives it wherever the choices lie on the range.
TEST_P (Lv2NamedChoice, SelectsTheDescribedValue)
{
    const auto& named = GetParam();
    const auto label = juce::String::fromUTF8 (named.label);
    ToolSandbox sandbox;
    const auto run = sandbox.run ({"measure", "--plugin", lv2ChoicesBundle, "--param", "Drive=" + label,
                                   "--detect-latency", "--length", "32k", "--out", "choice.tfunc"});
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_TRUE (run.err.contains ("parameter Drive = " + label + "\n")) << run.err;

    const auto table = readPresetTable (sandbox.file ("choice.tfunc"));
    EXPECT_LT (
        largestDeviation (table, [&] (double x)
                          { return test_shaper::curve (test_shaper::Shape::soft, x, 0.0, named.drive); }),
        0.01);
}

// Choices an even split of the range would miss or merge with their neighbours.
INSTANTIATE_TEST_SUITE_P (UnevenlySpacedUtf8Labels, Lv2NamedChoice,
                          testing::Values (test_shaper::namedDrives[1], test_shaper::namedDrives[2],
                                           test_shaper::namedDrives[4]),
                          [] (const auto& testCase) { return std::string (1, testCase.param.label[0]); });

// A bundle folder stands for the one plug-in its manifest declares.
TEST (Lv2Bundle, PathAndUriGiveTheSameTable)
{
    ToolSandbox sandbox;
    const auto byPath = sandbox.run ({"measure", "--plugin", lv2Bundle, "--param", "Gain=3",
                                      "--detect-latency", "--length", "16k", "--out", "path.tfunc"});
    const auto byUri = sandbox.run ({"measure", "--plugin", lv2UriBase + "shaper", "--param", "Gain=3",
                                     "--detect-latency", "--length", "16k", "--out", "uri.tfunc"},
                                    lv2Path);
    ASSERT_EQ (byPath.exitCode, 0) << byPath.err;
    ASSERT_EQ (byUri.exitCode, 0) << byUri.err;
    EXPECT_EQ (readPresetTable (sandbox.file ("path.tfunc")), readPresetTable (sandbox.file ("uri.tfunc")));
}

// A bundle with two plug-ins names both URIs, and a URI picks one of them.
TEST (Lv2Bundle, SeveralPluginsAskForAUri)
{
    ToolSandbox sandbox;
    const auto ambiguous = sandbox.run ({"measure", "--plugin", lv2PairBundle, "--out", "pair.tfunc"});
    EXPECT_EQ (ambiguous.exitCode, 1);
    EXPECT_TRUE (ambiguous.err.contains ("holds 2 plug-ins; choose one with --plugin URI: "))
        << ambiguous.err;
    EXPECT_TRUE (ambiguous.err.contains (lv2UriBase + "pair-soft")) << ambiguous.err;
    EXPECT_TRUE (ambiguous.err.contains (lv2UriBase + "pair-hard")) << ambiguous.err;
    EXPECT_FALSE (sandbox.file ("pair.tfunc").exists());

    const auto chosen = sandbox.run ({"measure", "--plugin", lv2UriBase + "pair-hard", "--detect-latency",
                                      "--length", "16k", "--out", "hard.tfunc"},
                                     lv2Path);
    ASSERT_EQ (chosen.exitCode, 0) << chosen.err;
    EXPECT_TRUE (chosen.out.contains ("Quenmark Test Hard")) << chosen.out;

    // The hard clipper's corner is rounded by the smoothing, as for the built-in one.
    const auto table = readPresetTable (sandbox.file ("hard.tfunc"));
    EXPECT_LT (largestDeviation (table, [] (double x)
                                 { return test_shaper::curve (test_shaper::Shape::hard, x, 0.0); }),
               0.01);
}

struct ListingCase
{
    const char* name;
    juce::String plugin;
    std::vector<juce::StringArray> expectedRows; // each row's cells, in order
};

std::ostream& operator<< (std::ostream& os, const ListingCase& c)
{
    return os << c.name;
}

class ParameterListing : public testing::TestWithParam<ListingCase>
{
};

// "params" shows what --param accepts: each parameter's name, ID, current value and range.
TEST_P (ParameterListing, ShowsNameIdValueAndRange)
{
    const auto& c = GetParam();
    ToolSandbox sandbox;
    const auto run = sandbox.run ({"params", "--plugin", c.plugin});
    ASSERT_EQ (run.exitCode, 0) << run.err;
    const auto lines = juce::StringArray::fromLines (run.out.trim());

    for (const auto& cells : c.expectedRows)
    {
        const auto row =
            std::find_if (lines.begin(), lines.end(),
                          [&] (const juce::String& line) { return line.trim().startsWith (cells[0]); });
        ASSERT_NE (row, lines.end()) << run.out;
        auto rest = row->trim();

        // The cells appear in order, each after the one before.
        for (const auto& cell : cells)
        {
            ASSERT_TRUE (rest.contains (cell)) << cell << " in " << *row;
            rest = rest.fromFirstOccurrenceOf (cell, false, false);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    AllFormats, ParameterListing,
    testing::Values (
        ListingCase{"ladspa",
                    ladspaPlugin,
                    {{"Gain", "0", "0.0000", "-10.0000 to 10.0000"}, {"latency", "1", "output, read only"}}},
        ListingCase{"lv2", lv2Bundle, {{"Gain", "sym:gain", "0", "-10 to 10"}}},
        // Every choice once, in the order of its value, labelled as the description does.
        ListingCase{"lv2_named_choices",
                    lv2ChoicesBundle,
                    {{"Drive", "sym:drive", juce::String::fromUTF8 ("d – Ω (neutre)"), namedDrivesListed()}}},
        // The choices of an LV2 patch parameter: this plug-in's own.
        ListingCase{"lv2_patch_parameter_choices",
                    QUENMARK_PROBE_LV2_BUNDLE,
                    {{"Capture Length", "des:", "64k", "16k | 32k | 64k | 128k"}}},
        ListingCase{"vst3",
                    vst3Plugin,
                    {{"Drive", "2.0000000", "0.5000000 to 10.0000000"},
                     {"Delay", "3.3699999 samples", "0.0000000 samples to 512.0000000 samples"},
                     {"Bypass", "Off", "Off | On"}}}),
    [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace
