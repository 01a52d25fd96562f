/*
 * Runs the command-line tool in a sandbox on a table of bad command lines and broken input files.
 * For each row it checks for the expected exit code, a single line on standard error that names
 * the problem, and no new files. writeInputs creates the shared inputs before each run. measure
 * and measurePlugin build argument lists that always ask for three output files. The Help test
 * checks that every command prints its usage and that measure lists its options.
 */
#include "ToolRunner.h"

#include "TestSignal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// One row of the table: the gtest case name, the tool's arguments, the expected exit code, the
// text the error line must contain, and extra environment entries for the run.
struct BadInputCase
{
    const char* name;
    juce::StringArray args;
    // In the table, 2 goes with malformed or conflicting options and unknown commands, and 1 with
    // files, plug-ins or parameter values that the tool cannot use.
    int exitCode;
    // This is matched as a substring, so a row may give only the start or a middle part of the
    // line.
    const char* message;
    // Empty by default; entries are NAME=VALUE strings, as in the rows that set plug-in or LV2
    // variables.
    juce::StringArray environment = {};
};

// Lets gtest print a failing parameter by its name instead of as raw bytes.
std::ostream& operator<< (std::ostream& os, const BadInputCase& c)
{
    return os << c.name;
}

// Every measure run asks for all three outputs, so a preset, image or table left over after a
// failure would change the sandbox's file list.
const juce::StringArray outputs{"--out", "result.tfunc", "--png", "result.png", "--csv", "result.csv"};

// Puts the command first and the outputs last, so {"--dut", "builtin:tanh"} becomes measure --dut
// builtin:tanh --out result.tfunc --png result.png --csv result.csv.
juce::StringArray measure (juce::StringArray args)
{
    args.insert (0, "measure");
    args.addArray (outputs);
    return args;
}

/** Input files every case may refer to: a good sine pair and broken variants. */
void writeInputs (const ToolSandbox& sandbox)
{
    // 70000 samples; short.wav drops the last 100, which gives the 70000 and 69900 in the lengths
    // row, and 70000 is below the 131072 that the 128k row needs.
    const auto sine = generateSine (100.0, 0.0, 48000.0, 70000);
    writeWav (sandbox.file ("in.wav"), sine, 48000.0);
    writeWav (sandbox.file ("out.wav"), sine, 48000.0);
    // The same samples written at 44100 Hz, for the sample-rate mismatch row.
    writeWav (sandbox.file ("out44k.wav"), sine, 44100.0);
    writeWav (sandbox.file ("short.wav"), {sine.begin(), sine.end() - 100}, 48000.0);
    writeWav (sandbox.file ("silent.wav"), std::vector<float> (sine.size(), 0.0f), 48000.0);
    // Starts like a WAV header but holds only text, for the "not an audio file" row.
    sandbox.file ("garbage.wav").replaceWithText ("RIFF but not really a wave file");

    // A shaper whose curve blows up near zero, y = x |x|^-7, and a gain of +80 dB: no table holds either.
    std::vector<float> blowUp, loud;

    for (auto x : sine)
    {
        // The magnitude is |x|^-6, so a sample of 0.5 becomes 64, and values grow without bound as
        // samples approach zero.
        blowUp.push_back ((float) ((double) x * std::pow (std::abs ((double) x), -7.0)));
        // A factor of 1e4 is 20 log10(1e4) = +80 dB, which matches the 80 dBFS row.
        loud.push_back (x * 1.0e4f);
    }

    writeWav (sandbox.file ("blowup.wav"), blowUp, 48000.0);
    writeWav (sandbox.file ("loud.wav"), loud, 48000.0);
    // Text files with plug-in and preset names, for the load, inspect and apply rows.
    sandbox.file ("fake.vst3").replaceWithText ("not a plug-in");
    sandbox.file ("damaged.tfunc").replaceWithText ("Preset\\0 truncated");
    // A folder named like an LV2 bundle that has nothing inside it, for the missing-manifest row.
    sandbox.file ("empty.lv2").createDirectory();
}

// Paths and URIs of the test plug-ins come from build definitions.
const juce::String vst3Plugin = QUENMARK_TEST_PLUGIN;
const juce::String ladspaPlugin = QUENMARK_TEST_LADSPA;
const juce::String lv2Bundle = juce::String (QUENMARK_TEST_LV2_FOLDER) + "/quenmark-test-shaper.lv2";
// The row that uses this bundle expects the tool to report two plug-ins in it.
const juce::String lv2PairBundle = juce::String (QUENMARK_TEST_LV2_FOLDER) + "/quenmark-test-pair.lv2";

// A measure run of one plug-in with a single --param setting, given as NAME=VALUE or as a bare
// name.
juce::StringArray measurePlugin (const juce::String& plugin, const juce::String& setting)
{
    return measure ({"--plugin", plugin, "--param", setting});
}

// An empty fixture: each test's data comes only from GetParam.
class BadInput : public testing::TestWithParam<BadInputCase>
{
};

// Every bad input gets one line on standard error, a non-zero exit code, and leaves no output file
// (not even a hidden temporary) behind.
TEST_P (BadInput, FailsCleanlyWithoutOutputFiles)
{
    const auto& c = GetParam();
    // Each row gets a fresh sandbox and fresh inputs, so no row sees another row's files.
    ToolSandbox sandbox;
    writeInputs (sandbox);
    // The file list is taken after the inputs are written, so only files the tool creates can make
    // it differ.
    const auto before = sandbox.filesPresent();

    const auto run = sandbox.run (c.args, c.environment);

    // The error text is printed with each failed check, so the tool's actual message appears in
    // the log.
    EXPECT_EQ (run.exitCode, c.exitCode) << run.err;
    EXPECT_TRUE (run.err.contains (c.message)) << run.err;
    // The text is trimmed first, so a trailing newline does not count as a second line.
    EXPECT_EQ (juce::StringArray::fromLines (run.err.trim()).size(), 1) << run.err;
    // The single line must begin with the program's name.
    EXPECT_TRUE (run.err.startsWith ("quenmark-probe")) << run.err;
    // Equal lists before and after the run mean the failed run left nothing behind.
    EXPECT_EQ (sandbox.filesPresent(), before);
}

// Each row becomes a test named from its name field, such as
// Measure/BadInput.FailsCleanlyWithoutOutputFiles/missing_file, so names must be unique and valid
// as gtest names.
INSTANTIATE_TEST_SUITE_P (
    Measure, BadInput,
    testing::Values (
        BadInputCase{"missing_file", measure ({"--input", "nowhere.wav", "--output", "out.wav"}), 1,
                     "cannot read nowhere.wav: no such file"},
        BadInputCase{"unreadable_file", measure ({"--input", "garbage.wav", "--output", "out.wav"}), 1,
                     "cannot read garbage.wav: not an audio file"},
        BadInputCase{"different_rates", measure ({"--input", "in.wav", "--output", "out44k.wav"}), 1,
                     "different sample rates (48000 Hz and 44100 Hz)"},
        BadInputCase{"different_lengths", measure ({"--input", "in.wav", "--output", "short.wav"}), 1,
                     "different lengths (70000 and 69900 samples)"},
        BadInputCase{"silent_output", measure ({"--input", "in.wav", "--output", "silent.wav"}), 1,
                     "the device output is silent: nothing to fit"},
        BadInputCase{"output_blows_up", measure ({"--input", "in.wav", "--output", "blowup.wav"}), 1,
                     "the device output holds infinite or undefined (NaN) samples: its curve is not a usable "
                     "transfer function, and no preset is written"},
        BadInputCase{"output_far_beyond_full_scale", measure ({"--input", "in.wav", "--output", "loud.wav"}),
                     1, "the device output reaches 80 dBFS: its curve is not a usable transfer function"},
        BadInputCase{"too_short_for_length",
                     measure ({"--input", "in.wav", "--output", "out.wav", "--length", "128k"}), 1,
                     "fewer than the 128k capture length needs (131072)"},
        BadInputCase{"plugin_missing", measure ({"--plugin", "missing.vst3"}), 1,
                     "cannot load the plug-in missing.vst3"},
        BadInputCase{"plugin_not_loadable", measure ({"--plugin", "fake.vst3"}), 1,
                     "cannot load the plug-in fake.vst3"},
        BadInputCase{"plugin_without_input",
                     measure ({"--plugin", vst3Plugin}),
                     1,
                     "has no audio input",
                     {"QUENMARK_TEST_CURVE_NO_INPUT=1"}},
        BadInputCase{"lv2_folder_without_manifest", measure ({"--plugin", "empty.lv2"}), 1,
                     "empty.lv2 is not an LV2 bundle: it has no manifest.ttl"},
        BadInputCase{"lv2_bundle_with_two_plugins", measure ({"--plugin", lv2PairBundle}), 1,
                     "holds 2 plug-ins; choose one with --plugin URI: " QUENMARK_TEST_LV2_URI_BASE "pair-"},
        BadInputCase{"lv2_unknown_uri",
                     measure ({"--plugin", QUENMARK_TEST_LV2_URI_BASE "nothing"}),
                     1,
                     "no LV2 plug-in with this URI in LV2_PATH or the standard LV2 folders",
                     {"LV2_PATH=" QUENMARK_TEST_LV2_FOLDER}},
        BadInputCase{"parameter_above_range_ladspa", measurePlugin (ladspaPlugin, "Gain=99"), 1,
                     "Gain = 99 is out of range: it takes -10.0000 to 10.0000"},
        BadInputCase{"parameter_below_range_lv2", measurePlugin (lv2Bundle, "gain=-10.5"), 1,
                     "Gain = -10.5 is out of range: it takes -10 to 10"},
        BadInputCase{"parameter_above_range_vst3", measurePlugin (vst3Plugin, "Drive=30"), 1,
                     "Drive = 30 is out of range: it takes 0.5000000 to 10.0000000"},
        BadInputCase{"parameter_unknown_ladspa", measurePlugin (ladspaPlugin, "Volume=3"), 1,
                     "the plug-in has no parameter \"Volume\" (it has: Gain, latency;"},
        BadInputCase{"parameter_unknown_lv2", measurePlugin (lv2Bundle, "Volume=3"), 1,
                     "the plug-in has no parameter \"Volume\" (it has: Gain;"},
        BadInputCase{"parameter_unknown_vst3", measurePlugin (vst3Plugin, "Volume=3"), 1,
                     "the plug-in has no parameter \"Volume\" (it has: Drive, Delay, Bypass;"},
        BadInputCase{"parameter_is_an_output", measurePlugin (ladspaPlugin, "latency=3"), 1,
                     "latency is an output of the plug-in and cannot be set"},
        BadInputCase{"parameter_not_a_number", measurePlugin (lv2Bundle, "Gain=loud"), 1,
                     "Gain expects a number, got \"loud\""},
        BadInputCase{"parameter_number_then_more", measurePlugin (lv2Bundle, "sym:gain=1-3"), 1,
                     "Gain expects a number, got \"1-3\""},
        BadInputCase{"parameter_decimal_comma", measurePlugin (ladspaPlugin, "Gain=6,5"), 1,
                     "Gain expects a number, got \"6,5\""},
        BadInputCase{"parameter_unknown_choice", measurePlugin (vst3Plugin, "Bypass=maybe"), 1,
                     "Bypass has no value \"maybe\" (it takes Off, On)"},
        BadInputCase{"parameter_in_other_units", measurePlugin (vst3Plugin, "Delay=30 ms"), 1,
                     "Delay shows its values as \"0.0000000 samples\" to \"512.0000000 samples\"; give the "
                     "value in those units"},
        BadInputCase{"parameter_without_value", measurePlugin (vst3Plugin, "Drive"), 1,
                     "--param expects NAME=VALUE, got \"Drive\""},
        BadInputCase{"params_without_plugin", {"params"}, 2, "expects --plugin PATH"},
        BadInputCase{"params_missing_plugin",
                     {"params", "--plugin", "missing.so"},
                     1,
                     "cannot load the plug-in missing.so: no such file"},
        BadInputCase{"unknown_builtin", measure ({"--dut", "builtin:fuzz"}), 2,
                     "unknown built-in device \"fuzz\""},
        BadInputCase{"no_device", measure ({}), 2, "choose one device"},
        BadInputCase{"two_devices", measure ({"--dut", "builtin:tanh", "--plugin", "x.vst3"}), 2,
                     "choose one device"},
        BadInputCase{"smoothing_out_of_range", measure ({"--dut", "builtin:tanh", "--smoothing", "0"}), 2,
                     "--smoothing 0 is out of range (1 to 100)"},
        BadInputCase{"latency_out_of_range", measure ({"--dut", "builtin:tanh", "--latency-x", "600"}), 2,
                     "--latency-x 600 is out of range (0 to 512 samples)"},
        BadInputCase{"level_out_of_range", measure ({"--dut", "builtin:tanh", "--level", "3"}), 2,
                     "--level 3 is out of range"},
        BadInputCase{"length_unknown", measure ({"--dut", "builtin:tanh", "--length", "12k"}), 2,
                     "--length must be one of 16k|32k|64k|128k"},
        BadInputCase{"algorithm_unknown", measure ({"--dut", "builtin:tanh", "--algorithm", "median"}), 2,
                     "--algorithm must be one of odr|mean"},
        BadInputCase{"not_a_number", measure ({"--dut", "builtin:tanh", "--freq", "loud"}), 2,
                     "--freq expects a number"},
        BadInputCase{"number_then_more", measure ({"--dut", "builtin:tanh", "--drive", "1-8"}), 2,
                     "--drive expects a number, got \"1-8\""},
        BadInputCase{"number_with_unit", measure ({"--dut", "builtin:tanh", "--level", "-6dB"}), 2,
                     "--level expects a number, got \"-6dB\""},
        BadInputCase{"number_twice_pointed", measure ({"--dut", "builtin:tanh", "--freq", "1.2.3"}), 2,
                     "--freq expects a number, got \"1.2.3\""},
        BadInputCase{"infinite_number", measure ({"--dut", "builtin:tanh", "--freq", "inf"}), 2,
                     "--freq expects a number, got \"inf\""},
        BadInputCase{"huge_number", measure ({"--dut", "builtin:tanh", "--seconds", "1e999"}), 2,
                     "--seconds expects a number, got \"1e999\""},
        BadInputCase{"whole_number_with_fraction", measure ({"--dut", "builtin:tanh", "--smoothing", "5.5"}),
                     2, "--smoothing expects a whole number, got \"5.5\""},
        BadInputCase{"whole_number_too_long", measure ({"--dut", "builtin:tanh", "--block", "99999999999"}),
                     2, "--block expects a whole number, got \"99999999999\""},
        BadInputCase{"option_as_a_value",
                     {"measure", "--dut", "builtin:tanh", "--png", "--csv", "result.csv"},
                     2,
                     "option --png needs a value FILE, not the option --csv"},
        BadInputCase{
            "buffer_beyond_jack",
            measure ({"--device", "jack", "--send", "a:in", "--return", "a:out", "--buffer", "16384"}), 2,
            "--buffer 16384 is out of range (16 to 8192)"},
        BadInputCase{
            "buffer_not_a_power_of_two",
            measure ({"--device", "jack", "--send", "a:in", "--return", "a:out", "--buffer", "1000"}), 2,
            "--buffer 1000: a JACK server takes a power of two, from 16 to 8192"},
        BadInputCase{"seconds_too_short", measure ({"--dut", "builtin:tanh", "--seconds", "1"}), 2,
                     "--seconds 1 is too short: the 64k capture length needs at least 1.366 s at 48000 Hz"},
        BadInputCase{"unknown_option", measure ({"--dut", "builtin:tanh", "--colour", "red"}), 2,
                     "unknown option --colour"},
        BadInputCase{"drive_without_tanh", measure ({"--dut", "builtin:fold", "--drive", "2"}), 2,
                     "--drive applies to builtin:tanh only"},
        BadInputCase{
            "inspect_damaged", {"inspect", "damaged.tfunc", "--png", "result.png"}, 1, "damaged.tfunc: "},
        BadInputCase{
            "inspect_missing", {"inspect", "nothing.tfunc", "--csv", "result.csv"}, 1, "nothing.tfunc: "},
        BadInputCase{
            "apply_damaged_preset", {"apply", "damaged.tfunc", "in.wav", "result.wav"}, 1, "damaged.tfunc: "},
        BadInputCase{"apply_unknown_format",
                     {"apply", "damaged.tfunc", "in.wav", "result.xyz"},
                     2,
                     "unknown audio file extension"},
        BadInputCase{"unknown_command", {"calibrate"}, 2, "unknown command \"calibrate\""}),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

// Each command must exit with 0 on --help and print on standard output a usage line that names
// that command.
TEST (Help, EveryCommandDescribesItsOptions)
{
    ToolSandbox sandbox;

    for (const auto* command : {"measure", "inspect", "apply", "params"})
    {
        const auto run = sandbox.run ({command, "--help"});
        EXPECT_EQ (run.exitCode, 0) << command;
        EXPECT_TRUE (run.out.startsWith ("usage: quenmark-probe " + juce::String (command))) << run.out;
    }

    const auto measureHelp = sandbox.run ({"measure", "--help"}).out;

    // Only the options listed here are checked, so a new measure option is covered only after it
    // is added to this list.
    for (const auto* option :
         {"--dut",       "--input",     "--output",    "--plugin",         "--param",     "--freq",
          "--level",     "--seconds",   "--rate",      "--block",          "--algorithm", "--length",
          "--smoothing", "--latency-x", "--latency-y", "--detect-latency", "--out",       "--artist",
          "--png",       "--csv"})
        EXPECT_TRUE (measureHelp.contains (option)) << option;
}
} // namespace
