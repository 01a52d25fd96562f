#include "JackTestUnit.h"
#include "PrivateJackServer.h"
#include "ToolRunner.h"

#include "update/MillisecondStopwatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <iostream>

namespace
{
constexpr double unitDrive = 3.0;
constexpr int unitDelay = 300;
constexpr double liveLevelDb = -12.0; // the tool's default for a live device

const juce::StringArray outputOptions{"--out", "curve.tfunc", "--png", "curve.png", "--csv", "curve.csv"};

/** The test unit's curve over the normalised input, as the fitted table holds it (peak 1). */
double unitCurve (double x)
{
    return JackTestUnit::curve (unitDrive, std::pow (10.0, liveLevelDb / 20.0) * x);
}

/** The largest magnitude among samples[from, to). */
float peakBetween (const std::vector<float>& samples, size_t from, size_t to)
{
    float peak = 0.0f;

    for (auto i = from; i < to; ++i)
        peak = std::max (peak, std::abs (samples[i]));

    return peak;
}

/** Checks that a signal rises from and falls to silence gently: its first and last millisecond stay
    below 1 % of full scale, where a hard start or stop at the test level (25 %) would click. */
void expectFadedEnds (const std::vector<float>& signal)
{
    const auto first = std::find_if (signal.begin(), signal.end(), [] (float x) { return x != 0.0f; });
    const auto last = std::find_if (signal.rbegin(), signal.rend(), [] (float x) { return x != 0.0f; });
    ASSERT_NE (first, signal.end()) << "nothing reached the unit";

    const auto onset = (size_t) (first - signal.begin());
    const auto end = (size_t) (signal.rend() - last);
    const size_t millisecond = PrivateJackServer::sampleRate / 1000;
    EXPECT_NEAR (peakBetween (signal, onset, end), std::pow (10.0, liveLevelDb / 20.0), 0.001);
    EXPECT_LE (peakBetween (signal, onset, onset + millisecond), 0.01f);
    EXPECT_LE (peakBetween (signal, end - millisecond, end), 0.01f);
}

/** The number after the first occurrence of key in text. */
double numberAfter (const juce::String& text, const juce::String& key)
{
    EXPECT_TRUE (text.contains (key)) << text;
    return text.fromFirstOccurrenceOf (key, false, false).getDoubleValue();
}

class LiveMeasurement : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (server.started().wasOk()) << server.started().getErrorMessage(); }

    /** Runs measure on the private server. A loaded machine can still wake the dummy backend late
        enough for an xrun, and the tool rightly refuses a capture with dropouts: unless dropouts are
        what a test is about, such a capture is taken again, up to five times in all. */
    ToolRun measure (const juce::StringArray& options, bool dropoutsExpected = false)
    {
        juce::StringArray args{"measure"};

        if (! options.contains ("--device"))
            args.addArray ({"--device", "jack"});

        args.addArray (options);
        ToolRun run;

        for (int attempt = 0; attempt < 5; ++attempt)
        {
            const auto started = juce::Time::getMillisecondCounterHiRes();
            run = sandbox.run (args, {server.environment()});
            lastRunSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;

            if (dropoutsExpected || ! run.err.contains (" during the capture: try --buffer"))
                break;

            std::cout << "[ retried  ] the dummy backend reported dropouts: " << run.err << std::endl;
        }

        return run;
    }

    PrivateJackServer server;
    ToolSandbox sandbox;
    double lastRunSeconds = 0.0; // wall time of the last measure run, the process's start included
};

struct CurveCase
{
    const char* name;
    bool withReference;
    int buffer;        // 0: the server's own
    int expectedDelay; // the unit's delay, plus the JACK cycle a loop through another client takes without a
                       // reference
};

std::ostream& operator<< (std::ostream& os, const CurveCase& c)
{
    return os << c.name;
}

class LiveCurve : public LiveMeasurement, public testing::WithParamInterface<CurveCase>
{
};

// The unit's curve comes out as accurately as the built-in tanh's, with its delay found to the sample:
// the round trip without a reference (the unit's delay plus one JACK cycle for the loop through its
// client), the unit's own delay against the loopback. The unit gets the signal with faded ends, and a
// buffer size the tool set is undone.
TEST_P (LiveCurve, FindsTheUnitsCurveAndDelay)
{
    const auto& c = GetParam();
    JackTestUnit unit (server, {"quenmark-test-unit", unitDrive, unitDelay});
    JackTestUnit loopback (server, {"quenmark-test-loopback"});
    ASSERT_TRUE (unit.started().wasOk()) << unit.started().getErrorMessage();
    ASSERT_TRUE (loopback.started().wasOk()) << loopback.started().getErrorMessage();

    // With a reference, the send reaches the unit through the loopback, as a split cable would.
    juce::StringArray options{"--send", c.withReference ? loopback.input() : unit.input(), "--return",
                              unit.output()};

    if (c.withReference)
    {
        ASSERT_TRUE (loopback.connectOutputTo (unit.input()).wasOk());
        options.addArray ({"--reference", loopback.output()});
    }

    if (c.buffer > 0)
        options.addArray ({"--buffer", juce::String (c.buffer)});

    options.addArray (outputOptions);
    const auto run = measure (options);
    const auto seconds = lastRunSeconds;
    ASSERT_EQ (run.exitCode, 0) << run.err;

    const auto builtin = sandbox.run ({"measure", "--dut", "builtin:tanh", "--level",
                                       juce::String (liveLevelDb), "--out", "builtin.tfunc"});
    ASSERT_EQ (builtin.exitCode, 0) << builtin.err;

    const auto liveError = largestDeviation (readPresetTable (sandbox.file ("curve.tfunc")), unitCurve);
    const auto builtinError = largestDeviation (readPresetTable (sandbox.file ("builtin.tfunc")), unitCurve);
    const auto delay = numberAfter (run.err, "the input by ");
    const auto played = numberAfter (run.err, "played ");
    std::cout << "[ measured ] " << c << ": curve error " << liveError << " (built-in tanh " << builtinError
              << "), delay " << delay << " samples, run " << seconds << " s (in the tool "
              << numberAfter (run.out, "total ") << " s) for " << played
              << " s of signal: " << seconds - played << " s more" << std::endl;

    EXPECT_LE (liveError, 0.003);
    EXPECT_LE (liveError, builtinError + 0.0005);
    EXPECT_NEAR (delay, c.expectedDelay, 0.01) << run.err;
    EXPECT_TRUE (run.out.contains (
        "noise floor: digital silence on quenmark-test-unit:out, signal-to-noise unlimited"))
        << run.out;
    EXPECT_FALSE (run.err.contains ("warning")) << run.err;
    EXPECT_EQ (sandbox.filesPresent().joinIntoString (", "),
               "builtin.tfunc, curve.csv, curve.png, curve.tfunc");
    EXPECT_EQ (unit.serverBufferSize(), PrivateJackServer::bufferSize);
    expectFadedEnds (unit.receivedInput());
}

INSTANTIATE_TEST_SUITE_P (
    Connections, LiveCurve,
    testing::Values (CurveCase{"round_trip", false, 0, unitDelay + PrivateJackServer::bufferSize},
                     CurveCase{"against_reference_at_buffer_8192", true, 8192, unitDelay}),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

struct InvertingCase
{
    const char* name;
    double drive; // 0: a plain inverter
};

std::ostream& operator<< (std::ostream& os, const InvertingCase& c)
{
    return os << c.name;
}

class LiveInvertingUnit : public LiveMeasurement, public testing::WithParamInterface<InvertingCase>
{
};

// A unit that turns the signal over (as many analogue units, or a swapped cable, do) is found at its
// delay by the magnitude of the correlation and measured as it is: a falling curve, said in the summary.
TEST_P (LiveInvertingUnit, IsFoundAndMeasuredAsItIs)
{
    const auto& c = GetParam();
    JackTestUnit unit (server, {"unit", c.drive, unitDelay, false, 0.0, 0, true});
    ASSERT_TRUE (unit.started().wasOk()) << unit.started().getErrorMessage();

    const auto run =
        measure ({"--send", "unit:in", "--return", "unit:out", "--length", "16k", "--out", "curve.tfunc"});
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_TRUE (run.out.contains ("; polarity inverted")) << run.out;
    EXPECT_NEAR (numberAfter (run.err, "the input by "), unitDelay + PrivateJackServer::bufferSize, 0.01)
        << run.err;

    const auto level = std::pow (10.0, liveLevelDb / 20.0);
    const auto table = readPresetTable (sandbox.file ("curve.tfunc"));
    EXPECT_LE (largestDeviation (table, [&] (double x) { return -JackTestUnit::curve (c.drive, level * x); }),
               0.003);
}

INSTANTIATE_TEST_SUITE_P (Units, LiveInvertingUnit,
                          testing::Values (InvertingCase{"inverter", 0.0},
                                           InvertingCase{"minus_tanh", unitDrive}),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// The silence before the signal gives the return's noise floor; a unit that hisses 40 dB below full
// scale, against the tanh's output at about -7 dBFS RMS, is measured with a warning about the noise.
TEST_F (LiveMeasurement, ReportsTheNoiseFloorAndWarnsWhenItIsHigh)
{
    JackTestUnit unit (server, {"unit", unitDrive, unitDelay, false, 0.01});
    ASSERT_TRUE (unit.started().wasOk()) << unit.started().getErrorMessage();

    const auto run =
        measure ({"--send", "unit:in", "--return", "unit:out", "--length", "16k", "--out", "curve.tfunc"});
    ASSERT_EQ (run.exitCode, 0) << run.err;

    const auto floorDb = numberAfter (run.out, "noise floor ");
    const auto ratioDb = numberAfter (run.out, "signal-to-noise ");
    EXPECT_NEAR (floorDb, -40.0, 0.5) << run.out;
    EXPECT_NEAR (ratioDb, 40.0 - 7.0, 1.5) << run.out;
    EXPECT_TRUE (run.err.contains ("warning: the signal-to-noise ratio on unit:out is")) << run.err;
    EXPECT_TRUE (sandbox.file ("curve.tfunc").existsAsFile());
}

struct RefusalCase
{
    const char* name;
    JackTestUnit::Settings unit;
    juce::StringArray options; // after --device jack and the output files
    int exitCode;
    juce::StringArray said; // what the message must contain
};

std::ostream& operator<< (std::ostream& os, const RefusalCase& c)
{
    return os << c.name;
}

class LiveRefusal : public LiveMeasurement, public testing::WithParamInterface<RefusalCase>
{
};

// What cannot be measured is refused with what to change, and nothing is written.
TEST_P (LiveRefusal, SaysWhyAndWritesNothing)
{
    const auto& c = GetParam();
    JackTestUnit unit (server, c.unit);
    ASSERT_TRUE (unit.started().wasOk()) << unit.started().getErrorMessage();

    auto options = c.options;
    options.addArray (outputOptions);
    const auto run = measure (options, juce::String (c.name) == "dropouts");

    EXPECT_EQ (run.exitCode, c.exitCode) << run.err;

    for (const auto& text : c.said)
        EXPECT_TRUE (run.err.contains (text)) << "missing \"" << text << "\" in: " << run.err;

    EXPECT_EQ (sandbox.filesPresent().joinIntoString (", "), "");

    // A return without the signal ends the capture early, with a fade: the full signal would reach the
    // unit for 1.02 s.
    if (juce::String (c.name) == "silent_return")
    {
        const auto received = unit.receivedInput();
        const auto first =
            std::find_if (received.begin(), received.end(), [] (float x) { return x != 0.0f; });
        const auto last =
            std::find_if (received.rbegin(), received.rend(), [] (float x) { return x != 0.0f; });
        ASSERT_NE (first, received.end());
        const auto heardSeconds =
            (double) ((received.rend() - last) - (first - received.begin())) / PrivateJackServer::sampleRate;
        EXPECT_LT (heardSeconds, 0.85);
    }
}

// The clipping advice comes from the peak measured: for a unit with 12 dB of gain, the level it suggests
// measures in one retry (a fixed 6 dB less would clip again).
TEST_F (LiveMeasurement, ClippingAdviceWorksInOneRetry)
{
    JackTestUnit unit (server, {"unit", 0.0, unitDelay, false, 0.0, 0, false, 4.0});
    ASSERT_TRUE (unit.started().wasOk()) << unit.started().getErrorMessage();

    const auto clipped =
        measure ({"--send", "unit:in", "--return", "unit:out", "--level", "0", "--length", "16k"});
    ASSERT_EQ (clipped.exitCode, 1) << clipped.err;
    const auto suggested = clipped.err.fromFirstOccurrenceOf ("lower --level from 0.0 to ", false, false)
                               .upToFirstOccurrenceOf (" dBFS", false, false);
    ASSERT_TRUE (suggested.isNotEmpty()) << clipped.err;

    const auto retried =
        measure ({"--send", "unit:in", "--return", "unit:out", "--level", suggested, "--length", "16k"});
    EXPECT_EQ (retried.exitCode, 0) << retried.err;
}

const JackTestUnit::Settings normalUnit{"unit", unitDrive, unitDelay};

INSTANTIATE_TEST_SUITE_P (
    Cases, LiveRefusal,
    testing::Values (
        RefusalCase{"missing_port",
                    normalUnit,
                    {"--send", "unit:in", "--return", "unit:nosuch"},
                    1,
                    {"--return unit:nosuch: no JACK port", "unit:out", "system:capture_1"}},
        RefusalCase{"missing_device",
                    normalUnit,
                    {"--device", "jack:nosuch", "--send", "in", "--return", "out"},
                    1,
                    {"no JACK device (client) \"nosuch\"", "system", "unit"}},
        RefusalCase{"silent_return",
                    normalUnit,
                    {"--send", "unit:in", "--return", "system:capture_1", "--length", "16k"},
                    1,
                    {"nothing came back on system:capture_1: is the unit connected and powered, with a delay "
                     "under 250.0 ms? (digital silence)"}},
        RefusalCase{"clipping_return",
                    normalUnit,
                    {"--send", "unit:in", "--return", "unit:out", "--level", "0", "--length", "16k"},
                    1,
                    {"the return on unit:out clips", "lower --level from 0.0 to -3.0 dBFS"}},
        RefusalCase{"quiet_return",
                    {"unit", 0.0, unitDelay, false, 0.0, 0, false, 1.0e-4},
                    {"--send", "unit:in", "--return", "unit:out", "--length", "16k"},
                    1,
                    {"the signal came back on unit:out, but too quiet to measure (peak -92.0 dBFS, below -60 "
                     "dBFS): raise --level from -12.0 dBFS"}},
        RefusalCase{"level_above_full_scale",
                    normalUnit,
                    {"--send", "unit:in", "--return", "unit:out", "--level", "0.5"},
                    2,
                    {"--level 0.5 is out of range (-60 to 0 dBFS)"}},
        RefusalCase{"delay_beyond_the_search",
                    {"unit", unitDrive, 20000},
                    {"--send", "unit:in", "--return", "unit:out", "--length", "16k"},
                    1,
                    {"nothing came back on unit:out: is the unit connected and powered, with a delay under "
                     "250.0 ms?"}},
        RefusalCase{"echo",
                    {"unit", unitDrive, unitDelay, false, 0.0, unitDelay + 100},
                    {"--send", "unit:in", "--return", "unit:out", "--length", "16k"},
                    1,
                    {"the delay on unit:out is ambiguous: the lead-in arrives both after "}},
        RefusalCase{"dropouts",
                    {"unit", unitDrive, unitDelay, true},
                    {"--send", "unit:in", "--return", "unit:out", "--length", "16k"},
                    1,
                    {"during the capture: try --buffer 8192"}}),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

// Ctrl-C in the middle of a capture at a buffer size the tool set: the signal fades out, the server's
// buffer size is put back for every client, the tool ends as interrupted and writes nothing.
TEST_F (LiveMeasurement, InterruptedCapturePutsTheServersBufferSizeBack)
{
    JackTestUnit unit (server, normalUnit);
    ASSERT_TRUE (unit.started().wasOk()) << unit.started().getErrorMessage();

    auto options = juce::StringArray{"measure",  "--device", "jack",     "--send", "unit:in",
                                     "--return", "unit:out", "--buffer", "8192"};
    options.addArray (outputOptions);
    const auto running = sandbox.start (options, {server.environment()});

    const auto heard = [&unit]
    {
        const auto received = unit.receivedInput();
        return peakBetween (received, 0, received.size()) > 0.1f;
    };

    for (const MillisecondStopwatch waiting; ! heard() && ! waiting.hasReached (20000);)
        juce::Thread::sleep (5);

    if (! heard())
    {
        running->signal (SIGKILL);
        FAIL() << "the signal never reached the unit: " << running->wait (5000).err;
    }

    EXPECT_EQ (unit.serverBufferSize(), 8192);
    running->signal (SIGINT);
    const auto run = running->wait (20000);

    EXPECT_EQ (run.exitCode, 128 + SIGINT) << run.err;
    EXPECT_TRUE (run.err.contains ("quenmark-probe measure: interrupted (SIGINT); nothing written"))
        << run.err;
    EXPECT_EQ (unit.serverBufferSize(), PrivateJackServer::bufferSize);
    EXPECT_EQ (sandbox.filesPresent().joinIntoString (", "), "");

    // The last millisecond the unit heard is the end of a fade, not a cut at the test level.
    const auto received = unit.receivedInput();
    const auto last = std::find_if (received.rbegin(), received.rend(), [] (float x) { return x != 0.0f; });
    ASSERT_NE (last, received.rend());
    const auto end = (size_t) (received.rend() - last);
    EXPECT_LE (peakBetween (received, end - PrivateJackServer::sampleRate / 1000, end), 0.01f);
}

// Without a server the tool says so, for devices as for a measurement.
TEST (LiveWithoutServer, SaysThatNoneRuns)
{
    ToolSandbox sandbox;
    const juce::StringArray environment{"JACK_DEFAULT_SERVER=quenmark-test-never-started"};

    auto options = juce::StringArray{"measure", "--device", "jack", "--send", "a:in", "--return", "a:out"};
    options.addArray (outputOptions);
    const auto measured = sandbox.run (options, environment);
    EXPECT_EQ (measured.exitCode, 1);
    EXPECT_TRUE (measured.err.contains ("no JACK server is running (server \"quenmark-test-never-started\")"))
        << measured.err;
    EXPECT_EQ (sandbox.filesPresent().joinIntoString (", "), "");

    const auto listed = sandbox.run ({"devices"}, environment);
    EXPECT_EQ (listed.exitCode, 0) << listed.err;
    EXPECT_TRUE (listed.out.contains ("JACK:\n  no server running")) << listed.out;
}

// devices lists the server's clients with the ports --send and --return take, and its rate.
TEST_F (LiveMeasurement, DevicesListsThePortsAndRate)
{
    JackTestUnit unit (server, normalUnit);
    ASSERT_TRUE (unit.started().wasOk());

    const auto run = sandbox.run ({"devices"}, {server.environment()});
    ASSERT_EQ (run.exitCode, 0) << run.err;

    for (const auto* text :
         {"jack:system\n    plays into (--send): system:playback_1, system:playback_2\n"
          "    records from (--return, --reference): system:capture_1, system:capture_2\n"
          "    sample rates: 48000 Hz",
          "jack:unit\n    plays into (--send): unit:in\n    records from (--return, --reference): unit:out"})
        EXPECT_TRUE (run.out.contains (text)) << "missing \"" << text << "\" in:\n" << run.out;

    // Only the server's clients: the tool's own ports are not offered.
    EXPECT_FALSE (run.out.contains ("Quenmark Probe")) << run.out;
}
} // namespace
