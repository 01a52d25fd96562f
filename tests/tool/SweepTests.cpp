#include "ToolRunner.h"

#include "TestShaperCurve.h"

#include "update/MillisecondStopwatch.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <csignal>

namespace
{
const juce::String ladspaPlugin = QUENMARK_TEST_LADSPA;
const juce::String lv2Bundle = juce::String (QUENMARK_TEST_LV2_FOLDER) + "/quenmark-test-shaper.lv2";

/** The curve of tanh (drive x) for a sine of the given peak, scaled to peak 1 as fitted tables are. */
std::function<double (double)> tanhCurve (double drive, double inputPeak = 1.0)
{
    return [=] (double x) { return std::tanh (drive * inputPeak * x); };
}

juce::String presetNameOf (const ToolSandbox& sandbox, const juce::String& path)
{
    const auto inspected = sandbox.run ({"inspect", path});
    EXPECT_EQ (inspected.exitCode, 0) << inspected.err;
    return inspected.out.fromFirstOccurrenceOf ("name:", false, false)
        .upToFirstOccurrenceOf ("\n", false, false)
        .trim();
}

// A sweep of the built-in tanh's drive: one preset per step, named in step order and after its setting,
// each the curve a single measure of that setting gives, and a summary whose rows match the files.
TEST (Sweep, DriveOfTheBuiltinTanhGivesAPresetPerStep)
{
    ToolSandbox sandbox;
    const auto run =
        sandbox.run ({"sweep", "--dut", "builtin:tanh", "--vary", "drive=1:4:4", "--length", "16k",
                      "--out-dir", "presets", "--csv", "summary.csv", "--png", "family.png"});
    ASSERT_EQ (run.exitCode, 0) << run.err;

    const juce::StringArray expectedFiles{"tanh 1 drive 1.tfunc", "tanh 2 drive 2.tfunc",
                                          "tanh 3 drive 3.tfunc", "tanh 4 drive 4.tfunc"};
    ASSERT_EQ (fileNamesIn (sandbox.file ("presets")), expectedFiles);

    const auto rows = csvRows (sandbox.file ("summary.csv"));
    ASSERT_EQ (rows.size(), 5u);
    EXPECT_EQ (rows[0].joinIntoString (","),
               "step,drive,static_model_error_db,latency_samples,fit_seconds,preset,failure");

    for (int step = 1; step <= 4; ++step)
    {
        const auto& row = rows[(size_t) step];
        const auto file = sandbox.file ("presets/" + expectedFiles[step - 1]);
        const auto table = readPresetTable (file);
        SCOPED_TRACE (expectedFiles[step - 1].toStdString());

        EXPECT_EQ (row[0], juce::String (step));
        EXPECT_EQ (row[1], juce::String (step));
        EXPECT_EQ (row[5], file.getFileName());
        EXPECT_TRUE (row[6].isEmpty()) << row[6];
        EXPECT_LT (largestDeviation (table, tanhCurve (step)), 0.003);
        EXPECT_EQ (presetNameOf (sandbox, file.getFullPathName()), "tanh drive " + juce::String (step));

        // The step is the measurement measure makes of that setting: the same table and figures.
        const auto single = sandbox.run ({"measure", "--dut", "builtin:tanh", "--drive", juce::String (step),
                                          "--length", "16k", "--out", "single.tfunc"});
        ASSERT_EQ (single.exitCode, 0) << single.err;
        EXPECT_EQ (table, readPresetTable (sandbox.file ("single.tfunc")));
        EXPECT_EQ (row[2].getDoubleValue(), reportedModelErrorDb (single.out));
        EXPECT_EQ (row[3], "0.00");
        EXPECT_GT (row[4].getDoubleValue(), 0.0);
    }

    const auto plot = juce::ImageFileFormat::loadFrom (sandbox.file ("family.png"));
    EXPECT_TRUE (plot.isValid());
    EXPECT_GT (plot.getWidth(), plot.getHeight());
}

// Two --vary options form the grid of both, the first changing slowest; negative values and a list in
// no particular order still give files that sort in step order.
TEST (Sweep, TwoVariationsFormAGrid)
{
    ToolSandbox sandbox;
    const auto run = sandbox.run ({"sweep", "--dut", "builtin:tanh", "--vary", "drive=5,1", "--vary",
                                   "level=0,-12", "--length", "16k", "--out-dir", "grid", "--artist",
                                   "Grid Artist", "--csv", "grid.csv", "--jobs", "1"});
    ASSERT_EQ (run.exitCode, 0) << run.err;

    struct Cell
    {
        double drive, levelDb;
    };
    const Cell cells[]{{5, 0}, {5, -12}, {1, 0}, {1, -12}};
    const juce::StringArray expectedFiles{"tanh 1 drive 5 level 0 dBFS (Grid Artist).tfunc",
                                          "tanh 2 drive 5 level -12 dBFS (Grid Artist).tfunc",
                                          "tanh 3 drive 1 level 0 dBFS (Grid Artist).tfunc",
                                          "tanh 4 drive 1 level -12 dBFS (Grid Artist).tfunc"};
    ASSERT_EQ (fileNamesIn (sandbox.file ("grid")), expectedFiles);

    const auto rows = csvRows (sandbox.file ("grid.csv"));
    ASSERT_EQ (rows.size(), 5u);
    EXPECT_EQ (rows[0][1] + "," + rows[0][2], "drive,level");

    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (expectedFiles[(int) i].toStdString());
        const auto& cell = cells[i];
        const auto table = readPresetTable (sandbox.file ("grid/" + expectedFiles[(int) i]));
        EXPECT_LT (largestDeviation (table, tanhCurve (cell.drive, std::pow (10.0, cell.levelDb / 20.0))),
                   0.003);
        EXPECT_EQ (rows[i + 1][1].getDoubleValue(), cell.drive);
        EXPECT_EQ (rows[i + 1][2].getDoubleValue(), cell.levelDb);
    }

    const auto inspected = sandbox.run ({"inspect", "grid/" + expectedFiles[1]});
    EXPECT_TRUE (inspected.out.contains ("artist:         Grid Artist")) << inspected.out;
    EXPECT_TRUE (inspected.out.contains ("name:           tanh drive 5 level -12 dBFS")) << inspected.out;
}

struct PluginSweepCase
{
    const char* name;
    juce::String plugin;
};

std::ostream& operator<< (std::ostream& os, const PluginSweepCase& c)
{
    return os << c.name;
}

class PluginParameterSweep : public testing::TestWithParam<PluginSweepCase>
{
};

// A plug-in parameter swept in its own units reaches each step's plug-in before its first block and
// is read back, as measure --param sets it; the latency is found in every step.
TEST_P (PluginParameterSweep, SetsAndReadsBackEachValue)
{
    ToolSandbox sandbox;
    const auto run =
        sandbox.run ({"sweep", "--plugin", GetParam().plugin, "--vary", "Gain=-10:10:3", "--detect-latency",
                      "--length", "16k", "--out-dir", "presets", "--csv", "gain.csv"});
    ASSERT_EQ (run.exitCode, 0) << run.err;

    const double gains[]{-10.0, 0.0, 10.0};
    const auto files = fileNamesIn (sandbox.file ("presets"));
    const auto rows = csvRows (sandbox.file ("gain.csv"));
    ASSERT_EQ (files.size(), 3);
    ASSERT_EQ (rows.size(), 4u);

    for (int i = 0; i < 3; ++i)
    {
        const auto gain = juce::String ((int) gains[i]);
        SCOPED_TRACE (gain.toStdString());
        EXPECT_TRUE (files[i].endsWith (" " + juce::String (i + 1) + " Gain " + gain + ".tfunc")) << files[i];
        EXPECT_TRUE (run.out.contains ("(Gain " + gain + "): ")) << run.out;
        EXPECT_TRUE (run.out.contains ("Gain reads " + gain)) << run.out;

        const auto table = readPresetTable (sandbox.file ("presets/" + files[i]));
        EXPECT_LT (largestDeviation (table, [&] (double x)
                                     { return test_shaper::curve (test_shaper::Shape::soft, x, gains[i]); }),
                   0.01);
        EXPECT_EQ (rows[(size_t) i + 1][1], gain);
        EXPECT_EQ (rows[(size_t) i + 1][3], juce::String (test_shaper::latencySamples) + ".00");
    }
}

INSTANTIATE_TEST_SUITE_P (LadspaAndLv2, PluginParameterSweep,
                          testing::Values (PluginSweepCase{"ladspa", ladspaPlugin},
                                           PluginSweepCase{"lv2", lv2Bundle}),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// Steps fail for what a real plug-in does at some settings: a value out of its range, silence, a crash
// of the step's plug-in. Each is reported with its reason, the other steps are measured, and the
// command says how many failed.
TEST (Sweep, FailingStepsAreReportedAndTheRestGoOn)
{
    ToolSandbox sandbox;
    const auto run =
        sandbox.run ({"sweep", "--plugin", ladspaPlugin, "--vary", "Gain=-5,12,0,5,8", "--length", "16k",
                      "--out-dir", "presets", "--csv", "summary.csv", "--png", "family.png"},
                     {juce::String (test_shaper::silentFromGainVariable) + "=5",
                      juce::String (test_shaper::crashFromGainVariable) + "=8"});
    EXPECT_EQ (run.exitCode, 1) << run.err;
    EXPECT_TRUE (run.err.contains ("quenmark-probe sweep: 3 of 5 steps failed")) << run.err;
    EXPECT_TRUE (run.err.contains ("step 2/5 (Gain 12) failed: Gain = 12 is out of range")) << run.err;
    EXPECT_TRUE (run.err.contains ("step 4/5 (Gain 5) failed: the device output is silent")) << run.err;
    EXPECT_TRUE (run.err.contains ("step 5/5 (Gain 8) failed: the measurement crashed (Segmentation fault"))
        << run.err;

    const auto files = fileNamesIn (sandbox.file ("presets"));
    ASSERT_EQ (files.size(), 2) << files.joinIntoString (", ");
    EXPECT_TRUE (files[0].endsWith (" 1 Gain -5.tfunc")) << files[0];
    EXPECT_TRUE (files[1].endsWith (" 3 Gain 0.tfunc")) << files[1];

    const auto rows = csvRows (sandbox.file ("summary.csv"));
    ASSERT_EQ (rows.size(), 6u);
    EXPECT_TRUE (rows[1][6].isEmpty());
    EXPECT_TRUE (rows[2][6].startsWith ("Gain = 12 is out of range")) << rows[2][6];
    EXPECT_TRUE (rows[2][2].isEmpty());
    EXPECT_TRUE (rows[5][6].startsWith ("the measurement crashed")) << rows[5][6];
    EXPECT_TRUE (sandbox.file ("family.png").existsAsFile());
}

// Steps that run side by side end in any order; their lines come in step order all the same.
TEST (Sweep, StepsThatEndOutOfOrderArePrintedInStepOrder)
{
    ToolSandbox sandbox;
    const auto run = sandbox.run ({"sweep", "--plugin", ladspaPlugin, "--vary", "Gain=5,0", "--length", "16k",
                                   "--jobs", "2", "--out-dir", "presets"},
                                  {juce::String (test_shaper::slowFromGainVariable) + "=5"});
    ASSERT_EQ (run.exitCode, 0) << run.err;

    const auto lines = juce::StringArray::fromLines (run.out.trim());
    ASSERT_EQ (lines.size(), 3) << run.out; // and the summary
    EXPECT_TRUE (lines[0].contains ("step 1/2 (Gain 5): ")) << run.out;
    EXPECT_TRUE (lines[1].contains ("step 2/2 (Gain 0): ")) << run.out;
}

struct UsageCase
{
    const char* name;
    juce::StringArray args;
    juce::String message;
};

std::ostream& operator<< (std::ostream& os, const UsageCase& c)
{
    return os << c.name;
}

class SweepUsage : public testing::TestWithParam<UsageCase>
{
};

// Options that are wrong for the whole sweep are refused before anything runs or is written.
TEST_P (SweepUsage, IsRefusedWithItsReason)
{
    ToolSandbox sandbox;
    auto args = GetParam().args;
    args.insert (0, "sweep");
    args.addArray ({"--out-dir", "presets", "--csv", "summary.csv"});

    const auto run = sandbox.run (args);
    EXPECT_EQ (run.exitCode, 2) << run.err;
    EXPECT_TRUE (run.err.contains (GetParam().message)) << run.err;
    EXPECT_TRUE (sandbox.filesPresent().isEmpty()) << sandbox.filesPresent().joinIntoString (", ");
}

INSTANTIATE_TEST_SUITE_P (
    WrongOptions, SweepUsage,
    testing::Values (UsageCase{"no_vary", {"--dut", "builtin:tanh"}, "give one --vary, or two for a grid"},
                     UsageCase{"range_without_steps",
                               {"--dut", "builtin:tanh", "--vary", "drive=1:2"},
                               "a range is FROM:TO:STEPS"},
                     UsageCase{"every_value_out_of_range",
                               {"--dut", "builtin:tanh", "--vary", "level=3,6"},
                               "--level 3 is out of range (-60 to 0 dBFS)"},
                     UsageCase{"drive_of_a_device_without_one",
                               {"--dut", "builtin:hardclip", "--vary", "drive=1,2"},
                               "--vary drive applies to builtin:tanh only"},
                     UsageCase{"fixed_and_varied",
                               {"--dut", "builtin:tanh", "--level", "-6", "--vary", "level=-12,0"},
                               "give one"},
                     UsageCase{"unknown_parameter",
                               {"--plugin", ladspaPlugin, "--vary", "Gian=1,2"},
                               "the plug-in has no parameter \"Gian\""},
                     UsageCase{"value_not_a_number",
                               {"--dut", "builtin:tanh", "--vary", "drive=1-8"},
                               "--vary drive=1-8: \"1-8\" is not a number"},
                     UsageCase{"range_end_not_a_number",
                               {"--dut", "builtin:tanh", "--vary", "level=-12:-6x:3"},
                               "FROM and TO must be numbers"},
                     UsageCase{"option_as_a_value",
                               {"--dut", "builtin:tanh", "--vary", "drive=1,2", "--png", "--jobs", "2"},
                               "option --png needs a value FILE, not the option --jobs"},
                     UsageCase{"more_memory_than_the_machine_has",
                               {"--dut", "builtin:tanh", "--vary", "drive=1,2", "--seconds", "600", "--rate",
                                "384000", "--jobs", "64"},
                               "--jobs 64 would hold 64 steps of about 2.6 GB each in memory at once"},
                     UsageCase{"recordings",
                               {"--input", "in.wav", "--output", "out.wav", "--vary", "level=-6,0"},
                               "recordings cannot be swept"}),
    [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace

namespace
{
/** A sweep of the built-in tanh whose steps each take a second or more, one at a time, writing into the
    sandbox, with the sandbox's own temporary folder. */
std::unique_ptr<RunningTool> startSlowSweep (const ToolSandbox& sandbox)
{
    sandbox.file ("tmp").createDirectory();
    return sandbox.start ({"sweep", "--dut", "builtin:tanh", "--vary", "drive=1:6:6", "--jobs", "1",
                           "--seconds", "400", "--length", "16k", "--out-dir", "presets", "--csv",
                           "summary.csv", "--png", "family.png"},
                          {"TMPDIR=" + sandbox.file ("tmp").getFullPathName()});
}

/** Waits until the sweep has reported its first step on standard output; returns how long that took,
    in ms (more than a step takes), or 0 when it did not within a minute. */
juce::uint32 waitForFirstStep (const ToolSandbox& sandbox)
{
    for (const MillisecondStopwatch waiting; ! waiting.hasReached (60000); juce::Thread::sleep (5))
        if (sandbox.file (".config/start-stdout.txt").loadFileAsString().contains ("step 1/6"))
            return std::max (1u, waiting.elapsedMs());

    return 0;
}

/** Everything in the sandbox's temporary folder, hidden files and folders included. */
int entriesInTemporaryFolder (const ToolSandbox& sandbox)
{
    return sandbox.file ("tmp").getNumberOfChildFiles (juce::File::findFilesAndDirectories);
}

/** The presets a sweep left, each with the name it says in its metadata. */
juce::StringArray presetsWithNames (const ToolSandbox& sandbox)
{
    juce::StringArray found;

    for (const auto& name : fileNamesIn (sandbox.file ("presets")))
        found.add (name + ": " +
                   sandbox.run ({"inspect", "presets/" + name})
                       .out.fromFirstOccurrenceOf ("name:", false, false)
                       .upToFirstOccurrenceOf ("\n", false, false)
                       .trim());

    return found;
}
} // namespace

// Ctrl-C to a sweep alone (a kill -INT, which its steps do not get) ends the running step and starts
// no more; the summary and the plot hold the steps that finished, the rest are marked, the exit code
// says how it ended, and nothing is left in the temporary folder or written later.
TEST (Sweep, InterruptedSweepSummarisesTheFinishedStepsAndLeavesNothingBehind)
{
    ToolSandbox sandbox;
    const auto running = startSlowSweep (sandbox);
    const auto stepMs = waitForFirstStep (sandbox);
    ASSERT_GT (stepMs, 0u);
    running->signal (SIGINT);
    const auto run = running->wait (30000);

    EXPECT_EQ (run.exitCode, 128 + SIGINT) << run.err;
    EXPECT_TRUE (run.err.contains ("quenmark-probe sweep: interrupted (SIGINT) with ")) << run.err;
    EXPECT_TRUE (sandbox.file ("family.png").existsAsFile());

    const auto presets = fileNamesIn (sandbox.file ("presets"));
    const auto rows = csvRows (sandbox.file ("summary.csv"));
    ASSERT_EQ (rows.size(), 7u);
    int measured = 0;

    for (size_t i = 1; i < rows.size(); ++i)
    {
        const auto& failure = rows[i][rows[i].size() - 1];
        measured += failure.isEmpty() ? 1 : 0;
        EXPECT_TRUE (failure.isEmpty() || failure == "interrupted" ||
                     failure == "not measured: the sweep was interrupted")
            << failure;
    }

    EXPECT_GE (measured, 1);
    EXPECT_EQ (measured, presets.size());

    // No step goes on behind the sweep's back.
    juce::Thread::sleep ((int) std::max (4000u, 3 * stepMs));
    EXPECT_EQ (fileNamesIn (sandbox.file ("presets")), presets);
    EXPECT_EQ (entriesInTemporaryFolder (sandbox), 0);
}

// A sweep killed outright (kill -9) takes its running step with it: no step finishes later to leave a
// preset without its name, and nothing is left in the temporary folder.
TEST (Sweep, KilledSweepTakesItsStepsWithIt)
{
    ToolSandbox sandbox;
    const auto running = startSlowSweep (sandbox);
    const auto stepMs = waitForFirstStep (sandbox);
    ASSERT_GT (stepMs, 0u);
    running->signal (SIGKILL);
    running->wait (10000);

    // Long enough for the step that ran to have finished, had it gone on.
    juce::Thread::sleep ((int) std::max (4000u, 3 * stepMs));
    EXPECT_EQ (presetsWithNames (sandbox).joinIntoString ("; "), "tanh 1 drive 1.tfunc: tanh drive 1");
    EXPECT_EQ (entriesInTemporaryFolder (sandbox), 0);
}
