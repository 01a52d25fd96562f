#include "ToolRunner.h"

#include "BuiltinDevices.h"
#include "measure/TableFunctions.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int signalLength = 96000;  // --seconds 2
constexpr int captureLength = 65536; // --length 64k

/** The test signal and a built-in device's answer to it, computed as the tool computes them. */
struct DeviceSignals
{
    std::vector<float> input, output;
};

DeviceSignals playThrough (const juce::String& deviceName)
{
    DeviceSignals s;
    s.input = generateSine (100.0, 0.0, sampleRate, signalLength);
    auto device = createBuiltinDevice (deviceName, defaultTanhDrive);

    for (auto x : s.input)
        s.output.push_back ((float) device->process (x));

    return s;
}

float peakOfNewest (const std::vector<float>& v, int n)
{
    float peak = 0.0f;

    for (auto it = v.end() - n; it != v.end(); ++it)
        peak = std::max (peak, std::abs (*it));

    return peak;
}

/** The curve a perfect fit would give: the device's static curve over the normalised input range,
    scaled to peak 1 as every fitted table is. */
std::vector<double> trueNormalisedCurve (const juce::String& deviceName, double inputPeak)
{
    auto device = createBuiltinDevice (deviceName, defaultTanhDrive);
    std::vector<double> curve ((size_t) 16384);
    double peak = 0.0;

    for (size_t k = 0; k < curve.size(); ++k)
    {
        curve[k] = device->staticCurve (inputPeak * tableX (k, curve.size()));
        peak = std::max (peak, std::abs (curve[k]));
    }

    for (auto& v : curve)
        v /= peak;

    return curve;
}

double rmsDb (const std::vector<double>& error, const std::vector<double>& reference)
{
    double e = 0.0, r = 0.0;

    for (size_t i = 0; i < error.size(); ++i)
    {
        e += error[i] * error[i];
        r += reference[i] * reference[i];
    }

    return 10.0 * std::log10 (e / r);
}

struct DeviceCase
{
    const char* device;
    const char* algorithm;

    // Largest deviation of the fitted table from the true curve (peak 1), and the largest error of
    // the curve as a model of the device, in dB: the tool's static-model error, and the error of the
    // replayed preset relative to the device's own output, which measures the same.
    double curveTolerance;
    double modelErrorLimitDb;
};

std::ostream& operator<< (std::ostream& os, const DeviceCase& c)
{
    return os << c.device << "/" << c.algorithm;
}

class BuiltinDeviceMeasurement : public testing::TestWithParam<DeviceCase>
{
};

// Each built-in device measured at 64k: the preset holds the device's true curve, replaying the
// preset on the test signal reproduces the device's output, and the tool's static-model error says
// how closely.
TEST_P (BuiltinDeviceMeasurement, FindsTheTrueCurveAndReplaysTheDevice)
{
    const auto& c = GetParam();
    ToolSandbox sandbox;

    const auto run = sandbox.run ({"measure", "--dut", juce::String ("builtin:") + c.device, "--algorithm",
                                   c.algorithm, "--length", "64k", "--seconds", "2", "--out", "curve.tfunc"});
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_TRUE (run.out.contains ("builtin:" + juce::String (c.device))) << run.out;

    const auto table = readPresetTable (sandbox.file ("curve.tfunc"));
    ASSERT_EQ (table.size(), 16384u);

    const auto signals = playThrough (c.device);
    const auto expected = trueNormalisedCurve (c.device, peakOfNewest (signals.input, captureLength));
    double worst = 0.0;
    double worstX = 0.0;

    for (size_t k = 0; k < table.size(); ++k)
    {
        if (std::abs (table[k] - expected[k]) > worst)
        {
            worst = std::abs (table[k] - expected[k]);
            worstX = tableX (k, table.size());
        }
    }

    EXPECT_LE (worst, c.curveTolerance) << "largest deviation at x = " << worstX;

    // Replay: apply the preset to the test signal and compare with the device's output, normalised
    // to peak 1 like the curve, over the span the fit used.
    writeWav (sandbox.file ("x.wav"), signals.input, sampleRate);
    const auto applied = sandbox.run ({"apply", "curve.tfunc", "x.wav", "replayed.wav"});
    ASSERT_EQ (applied.exitCode, 0) << applied.err;
    const auto replayed = readChannel0 (sandbox.file ("replayed.wav"));
    ASSERT_EQ (replayed.size(), signals.output.size());

    const auto outputPeak = (double) peakOfNewest (signals.output, captureLength);
    std::vector<double> error, reference;

    for (size_t i = signals.output.size() - (size_t) captureLength; i < signals.output.size(); ++i)
    {
        reference.push_back ((double) signals.output[i] / outputPeak);
        error.push_back ((double) replayed[i] - reference.back());
    }

    const auto errorDb = rmsDb (error, reference);
    const auto modelErrorDb = reportedModelErrorDb (run.out);
    std::cout << "[ measured ] " << c << ": curve error max " << worst << " at x = " << worstX
              << ", replay error " << errorDb << " dB, static-model error " << modelErrorDb << " dB"
              << std::endl;
    EXPECT_LE (errorDb, c.modelErrorLimitDb);
    EXPECT_LE (modelErrorDb, c.modelErrorLimitDb);
    EXPECT_NEAR (modelErrorDb, errorDb, 1.0);

    const bool isStatic = juce::String (c.device) != "hysteresis";
    EXPECT_EQ (run.err.contains ("warning: the static-model error is"), ! isStatic) << run.err;

    if (! isStatic)
    {
        EXPECT_NEAR (errorDb, -13.49, 0.2);
        EXPECT_NEAR (modelErrorDb, -13.49, 0.2);
    }
}

// Tolerances, in full scale of the normalised curve:
// - 0.003 for smooth curves: the fit interpolates between samples that lie at most 0.013 apart in x
//   (a 100 Hz sine at 48 kHz), and the Savitzky-Golay smoothing (window 50 of 16384 points) bends
//   the curve where it is strongly curved, most at the ends of the range: measured up to 0.0016.
// - ODR fits a local line through the cloud over a wider neighbourhood, which rounds corners and
//   peaks more: 0.004 for the diode's steep end, 0.008 for the folder's turns and 0.02 at the
//   hard clipper's corner (measured 0.0021, 0.0045 and 0.014).
// Replay: -40 dB (1 % RMS) for every memoryless device (measured -48 to -82 dB). The hysteresis
// has no single curve: replaying its midway curve misses each branch by w (1 - x^2), an error of
// 10 log10 (w^2 3/8 / (1/2 + w^2 3/8)) = -13.49 dB for w = 0.25, so it must come out at that value.
INSTANTIATE_TEST_SUITE_P (
    AllDevices, BuiltinDeviceMeasurement,
    testing::Values (DeviceCase{"identity", "mean", 0.003, -40.0},
                     DeviceCase{"identity", "odr", 0.003, -40.0}, DeviceCase{"tanh", "mean", 0.003, -40.0},
                     DeviceCase{"tanh", "odr", 0.003, -40.0}, DeviceCase{"hardclip", "mean", 0.003, -40.0},
                     DeviceCase{"hardclip", "odr", 0.02, -40.0}, DeviceCase{"diode", "mean", 0.003, -40.0},
                     DeviceCase{"diode", "odr", 0.004, -40.0}, DeviceCase{"fold", "mean", 0.003, -40.0},
                     DeviceCase{"fold", "odr", 0.008, -40.0}, DeviceCase{"hysteresis", "mean", 0.003, -13.3},
                     DeviceCase{"hysteresis", "odr", 0.003, -13.3}),
    [] (const auto& testCase)
    { return std::string (testCase.param.device) + "_" + testCase.param.algorithm; });

// The same signals as a recorded WAV pair give the same table as the built-in path: both reach the
// processor as the same float samples.
TEST (RecordingPairMeasurement, MatchesTheBuiltinPath)
{
    ToolSandbox sandbox;
    const auto signals = playThrough ("tanh");
    writeWav (sandbox.file ("in.wav"), signals.input, sampleRate);
    writeWav (sandbox.file ("out.wav"), signals.output, sampleRate);

    const auto builtin =
        sandbox.run ({"measure", "--dut", "builtin:tanh", "--seconds", "2", "--algorithm", "odr", "--length",
                      "32k", "--smoothing", "20", "--out", "builtin.tfunc"});
    const auto recorded =
        sandbox.run ({"measure", "--input", "in.wav", "--output", "out.wav", "--algorithm", "odr", "--length",
                      "32k", "--smoothing", "20", "--out", "recorded.tfunc", "--csv", "recorded.csv"});
    ASSERT_EQ (builtin.exitCode, 0) << builtin.err;
    ASSERT_EQ (recorded.exitCode, 0) << recorded.err;

    EXPECT_EQ (readPresetTable (sandbox.file ("builtin.tfunc")),
               readPresetTable (sandbox.file ("recorded.tfunc")));

    const auto csvLines =
        juce::StringArray::fromLines (sandbox.file ("recorded.csv").loadFileAsString().trim());
    ASSERT_EQ (csvLines.size(), 16385);
    EXPECT_EQ (csvLines[0], "x,y");
    EXPECT_TRUE (csvLines[1].startsWith ("-1.0"));
    EXPECT_TRUE (csvLines[16384].startsWith ("1.0"));
}
} // namespace
