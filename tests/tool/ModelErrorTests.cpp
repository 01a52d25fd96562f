/*
 * Runs the measure tool on signals whose delay or character is known, then checks the static-model
 * error it prints and the warnings on stderr. LatencyMismatch drives the VST3 test plug-in at
 * Delay 37.25 and Drive 3, with the latency detected, set one sample short, or left uncompensated.
 * RecordingEstimator passes white noise and a sine through the built-in tanh, and measures the WAV
 * pair with the mean or the ODR estimator. Each case runs in its own ToolSandbox.
 */
#include "ToolRunner.h"

#include "BuiltinDevices.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Matched as a substring of stderr, so it must stay word for word what the tool prints.
const auto* const notStaticWarning = "the device is not static at this setting (memory, filtering, level "
                                     "dependence or a latency mismatch)";

struct LatencyCase
{
    const char* name;
    juce::StringArray latencyArgs;
    // Inclusive bounds in dB on the static-model error the tool reports for this case.
    double minDb, maxDb;
};

std::ostream& operator<< (std::ostream& os, const LatencyCase& c)
{
    return os << c.name;
}

class LatencyMismatch : public testing::TestWithParam<LatencyCase>
{
};

// A delay left uncompensated makes the static curve a poor model: the pairs open into a loop.
TEST_P (LatencyMismatch, RaisesTheStaticModelError)
{
    const auto& c = GetParam();
    ToolSandbox sandbox;
    auto args = juce::StringArray{"measure", "--plugin", QUENMARK_TEST_PLUGIN, "--param", "Delay=37.25",
                                  "--param", "Drive=3",  "--length",           "16k"};
    // Appended after the fixed arguments; the "none" case adds nothing, so no latency is
    // compensated.
    args.addArray (c.latencyArgs);
    const auto run = sandbox.run (args);
    ASSERT_EQ (run.exitCode, 0) << run.err;

    const auto errorDb = reportedModelErrorDb (run.out);
    std::cout << "[ measured ] " << c << ": static-model error " << errorDb << " dB" << std::endl;
    EXPECT_GE (errorDb, c.minDb) << run.out;
    EXPECT_LE (errorDb, c.maxDb) << run.out;
    // The warning must appear exactly when the error lies above -20 dB, which ties it to the case
    // bounds: only "none" (-20 to 0) should warn.
    EXPECT_EQ (run.err.contains (notStaticWarning), errorDb > -20.0) << run.err;
}

// At 100 Hz and 48 kHz, a latency wrong by d samples shifts the phase by 2 pi 100 d / 48000.
INSTANTIATE_TEST_SUITE_P (VST3TestPlugin, LatencyMismatch,
                          testing::Values (LatencyCase{"detected", {"--detect-latency"}, -200.0, -60.0},
                                           LatencyCase{
                                               "one_sample_off", {"--latency-x", "36.25"}, -40.0, -20.0},
                                           LatencyCase{"none", {}, -20.0, 0.0}),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

struct EstimatorCase
{
    const char* name;
    std::vector<float> input;
    const char* algorithm;
    // Whether stderr must carry the advice to use ODR; the three cases want it only for noise
    // measured with mean.
    bool advisesOdr;
};

std::ostream& operator<< (std::ostream& os, const EstimatorCase& c)
{
    return os << c.name;
}

class RecordingEstimator : public testing::TestWithParam<EstimatorCase>
{
};

// Mean reads half-waves of a periodic signal; on white noise it misses the curve (by about -14 dB
// here), and the tool says which estimator suits the recording.
TEST_P (RecordingEstimator, AdvisesOdrForRecordingsThatAreNotPeriodic)
{
    const auto& c = GetParam();
    ToolSandbox sandbox;
    auto device = createBuiltinDevice ("tanh", defaultTanhDrive);
    std::vector<float> output;

    for (auto x : c.input)
        output.push_back ((float) device->process (x));

    writeWav (sandbox.file ("in.wav"), c.input, 48000.0);
    writeWav (sandbox.file ("out.wav"), output, 48000.0);
    const auto run =
        sandbox.run ({"measure", "--input", "in.wav", "--output", "out.wav", "--algorithm", c.algorithm});
    ASSERT_EQ (run.exitCode, 0) << run.err;

    const auto errorDb = reportedModelErrorDb (run.out);
    std::cout << "[ measured ] " << c << ": static-model error " << errorDb << " dB" << std::endl;
    EXPECT_EQ (run.err.contains ("--algorithm odr suits noise or music"), c.advisesOdr) << run.err;

    // Only the cases that are not advised against are held to a tight fit; mean on noise is merely
    // logged.
    if (! c.advisesOdr)
    {
        EXPECT_LT (errorDb, -50.0);
    }
}

std::vector<float> whiteNoise (int numSamples)
{
    // The fixed seed keeps the noise, and so the measured error, the same on every run.
    juce::Random random (12345);
    std::vector<float> samples ((size_t) numSamples);

    for (auto& s : samples)
        s = 2.0f * random.nextFloat() - 1.0f;

    return samples;
}

// Built once during static initialisation and shared by two cases, so both estimators see the same
// 70000 samples.
const auto noise = whiteNoise (70000);
const auto sine = generateSine (100.0, 0.0, 48000.0, 70000);

INSTANTIATE_TEST_SUITE_P (TanhRecordings, RecordingEstimator,
                          testing::Values (EstimatorCase{"noise_mean", noise, "mean", true},
                                           EstimatorCase{"noise_odr", noise, "odr", false},
                                           EstimatorCase{"sine_mean", sine, "mean", false}),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace
