#include "ToolRunner.h"

#include "TestSignal.h"

#include <gtest/gtest.h>

namespace
{
class GeneratedSignalLatency : public testing::TestWithParam<double>
{
};

// The broadband lead-in settles which of the sine's equal correlation peaks (one per 480-sample
// period) is the delay, so delays beyond half a period are found as exactly as short ones.
TEST_P (GeneratedSignalLatency, FindsTheDelayOfAnySize)
{
    const auto delay = GetParam();
    ToolSandbox sandbox;
    const auto run = sandbox.run ({"measure", "--plugin", QUENMARK_TEST_PLUGIN, "--param",
                                   "Delay=" + juce::String (delay), "--detect-latency", "--length", "16k"});
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_NEAR (reportedLatency (run.err), delay, 0.05) << run.err;
    EXPECT_FALSE (run.err.contains ("ambiguous")) << run.err;
}

INSTANTIATE_TEST_SUITE_P (Delays, GeneratedSignalLatency, testing::Values (0.0, 37.25, 300.0),
                          [] (const auto& testCase) {
                              return juce::String (testCase.param).replaceCharacter ('.', '_').toStdString();
                          });

struct RecordingCase
{
    const char* name;
    std::vector<float> input;
    int delay;
    double expectedDetection;
    bool ambiguous;
};

std::ostream& operator<< (std::ostream& os, const RecordingCase& c)
{
    return os << c.name;
}

class RecordedLatency : public testing::TestWithParam<RecordingCase>
{
};

// A recording has no lead-in: a periodic one can only be aligned modulo its period, and the tool
// says so; a broadband recording has one peak.
TEST_P (RecordedLatency, WarnsWhenThePeriodMakesItAmbiguous)
{
    const auto& c = GetParam();
    ToolSandbox sandbox;
    std::vector<float> output ((size_t) c.delay, 0.0f);
    output.insert (output.end(), c.input.begin(), c.input.end() - c.delay);
    writeWav (sandbox.file ("in.wav"), c.input, 48000.0);
    writeWav (sandbox.file ("out.wav"), output, 48000.0);

    const auto run = sandbox.run (
        {"measure", "--input", "in.wav", "--output", "out.wav", "--detect-latency", "--algorithm", "odr"});
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_NEAR (reportedLatency (run.err), c.expectedDetection, 0.05) << run.err;
    EXPECT_EQ (run.err.contains ("warning: the latency is ambiguous"), c.ambiguous) << run.err;
}

// A 1 kHz sine repeats every 48 samples: 100 samples of delay are taken for 100 - 2 * 48 = 4.
INSTANTIATE_TEST_SUITE_P (
    Recordings, RecordedLatency,
    testing::Values (RecordingCase{"sine_delayed_beyond_its_period",
                                   generateSine (1000.0, -1.0, 48000.0, 70000), 100, 4.0, true},
                     RecordingCase{"noise", generateBroadbandLeadIn (-1.0, 70000), 100, 100.0, false}),
    [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace
