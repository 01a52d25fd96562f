// What a hosted instance cannot show from outside: fits over captures that held samples no device
// should produce, and fits on the message thread while the audio thread processes and automates.
#include "ProcessorTestSupport.h"
#include "LargestDifference.h"
#include "estimation/TransferFunctionEstimate.h"
#include "processor/Parameters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

using namespace processor_test;

namespace
{
constexpr int mainChannel = 0, sidechainChannel = 2; // stereo main input, then the stereo sidechain
constexpr int fitLength = 16384;                     // captureLength "16k"

// A sine through a soft clipper, X on the sidechain and Y on the main input, both stereo.
template <typename Sample>
juce::AudioBuffer<Sample> makeMeasurement (int numSamples)
{
    juce::AudioBuffer<Sample> buffer (4, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = 0.9 * std::sin (2.0 * juce::MathConstants<double>::pi * i / 480.0);
        const auto y = std::tanh (2.0 * x);

        for (int channel = 0; channel < 2; ++channel)
        {
            buffer.setSample (mainChannel + channel, i, (Sample) y);
            buffer.setSample (sidechainChannel + channel, i, (Sample) x);
        }
    }

    return buffer;
}

// Replaces one sample in 40 on X or Y with a NaN, an infinity or a subnormal.
template <typename Sample>
void spoil (juce::AudioBuffer<Sample>& buffer, juce::Random& random)
{
    using limits = std::numeric_limits<Sample>;
    const Sample specials[] = {limits::quiet_NaN(), -limits::quiet_NaN(), limits::infinity(),
                               -limits::infinity(), limits::denorm_min(), -limits::min() / 4};

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (random.nextInt (40) == 0)
            buffer.setSample (random.nextBool() ? mainChannel : sidechainChannel, i,
                              specials[random.nextInt ((int) std::size (specials))]);
}

template <typename Sample>
void processInBlocks (PluginAudioProcessor& processor, const juce::AudioBuffer<Sample>& input, int blockSize)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        const auto size = std::min (blockSize, input.getNumSamples() - start);
        juce::AudioBuffer<Sample> block (4, size);

        for (int channel = 0; channel < 4; ++channel)
            block.copyFrom (channel, 0, input, channel, start, size);

        processor.processBlock (block, midi);
    }
}

// The fit of the newest pairs of the input with every pair that holds a NaN or an infinity left out.
template <typename Sample>
FitResult fitOfTheFinitePairs (const juce::AudioBuffer<Sample>& input, int count, Estimator estimator)
{
    std::vector<double> x, y;

    for (int i = input.getNumSamples() - count; i < input.getNumSamples(); ++i)
    {
        const auto xi = (double) input.getSample (sidechainChannel, i);
        const auto yi = (double) input.getSample (mainChannel, i);

        if (std::isfinite (xi) && std::isfinite (yi))
        {
            x.push_back (xi);
            y.push_back (yi);
        }
    }

    EXPECT_LT (x.size(), (size_t) count * 99 / 100); // the input was spoiled
    return estimateTransferFunction (x, y, 50, estimator);
}

template <typename Sample>
void expectFitIgnoresNonFiniteSamples (Estimator estimator)
{
    SCOPED_TRACE (testing::Message() << (sizeof (Sample) == 4 ? "float" : "double") << ", "
                                     << (estimator == Estimator::Mean ? "Mean" : "ODR"));
    PluginAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    setParameter (processor, params::captureLength, 0.0f);
    setParameter (processor, params::captureAlgorithm, estimator == Estimator::Mean ? 1.0f : 0.0f);

    juce::Random random (77);
    auto input = makeMeasurement<Sample> (fitLength + 5000);
    spoil (input, random);
    processInBlocks (processor, input, 512);

    processor.captureAndRefit();
    ASSERT_TRUE (pumpUntil ([&] { return ! processor.isRefitBusy(); }));
    ASSERT_TRUE (processor.hasRawBins) << "the fit was not valid";

    const auto expected = fitOfTheFinitePairs (input, fitLength, estimator);
    ASSERT_TRUE (expected.valid);

    std::vector<double> table (processor.transferTable.size());
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = processor.transferTable[i].load();

    // Equal up to the subnormals, which the audio thread's flush-to-zero mode may capture as zeros.
    EXPECT_LE (largestDifference (processor.rawBins, expected.rawBins), 1.0e-12);
    EXPECT_LE (largestDifference (table, expected.smoothedBins), 1.0e-12);
    EXPECT_TRUE (std::all_of (table.begin(), table.end(), [] (double v) { return std::isfinite (v); }));
}
} // namespace

TEST (ProcessorStress, AFitOverNonFiniteSamplesIsValidAndMatchesTheFitOfTheFinitePairs)
{
    for (const auto estimator : {Estimator::Mean, Estimator::ODR})
    {
        expectFitIgnoresNonFiniteSamples<float> (estimator);
        expectFitIgnoresNonFiniteSamples<double> (estimator);
    }
}

// The audio thread processes and automates every parameter, as a host's automation lanes do, while the
// message thread takes snapshots, fits them, reads the ring for the display and saves and restores the
// state. Every fit completes, every block still passes through and the table stays finite. (A writer
// that never pauses can keep a reader's copy from ever being consistent, and a snapshot then holds
// zeros; so the fits made meanwhile need not be valid, and one more fit after the audio has stopped
// shows that the machinery still works.)
TEST (ProcessorStress, AutomationOnTheAudioThreadWhileFitsRunOnTheMessageThread)
{
    constexpr int blockSize = 256;
    constexpr int numFits = 6;

    PluginAudioProcessor processor;
    processor.prepareToPlay (48000.0, blockSize);
    int announcements = 0;
    processor.onTransferFunctionChanged = [&] { ++announcements; };

    const auto input = makeMeasurement<float> (480 * blockSize); // whole periods, so it loops seamlessly
    const auto parameters = processor.getParameters();
    std::atomic<bool> stop{false};
    std::atomic<int> blocksChanged{0};

    std::thread audioThread (
        [&]
        {
            juce::AudioBuffer<float> block (4, blockSize);
            juce::MidiBuffer midi;
            juce::Random random (3);

            for (int b = 0; ! stop.load(); ++b)
            {
                auto* parameter = parameters[b % parameters.size()];
                const bool isCaptureLength =
                    parameter == processor.parameters.getParameter (params::captureLength);
                // Capture lengths of 16k and 32k keep the fits short under the sanitizers.
                parameter->setValueNotifyingHost (isCaptureLength ? (float) random.nextInt (2) / 3.0f
                                                                  : random.nextFloat());

                const auto start = (b * blockSize) % input.getNumSamples();
                for (int channel = 0; channel < 4; ++channel)
                    block.copyFrom (channel, 0, input, channel, start, blockSize);

                processor.processBlock (block, midi);

                for (int channel = 0; channel < 4; ++channel)
                    if (std::memcmp (block.getReadPointer (channel), input.getReadPointer (channel, start),
                                     sizeof (float) * blockSize) != 0)
                        ++blocksChanged;
            }
        });

    Pairs display{std::vector<double> (CaptureRing::capacity), std::vector<double> (CaptureRing::capacity)};
    int fits = 0;

    for (; fits < numFits; ++fits)
    {
        if (! pumpUntil ([&] { return processor.isCaptureComplete(); }))
            break;

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        processor.captureRing.readLatest (display.x.data(), display.y.data(), CaptureRing::capacity);
        processor.captureAndRefit();
        processor.setStateInformation (state.getData(), (int) state.getSize());

        if (! pumpUntil ([&] { return ! processor.isRefitBusy(); }))
            break;
    }

    stop = true;
    audioThread.join();

    EXPECT_EQ (fits, numFits);
    EXPECT_EQ (blocksChanged.load(), 0);

    // The earlier fits' results and announcements are cleared, so what follows is this fit's alone.
    drainMessageQueue();
    processor.hasRawBins = false;
    announcements = 0;

    processor.captureAndRefit();
    ASSERT_TRUE (pumpUntil ([&] { return ! processor.isRefitBusy(); }));
    EXPECT_TRUE (processor.hasRawBins);
    drainMessageQueue();
    EXPECT_EQ (announcements, 1);

    for (size_t i = 0; i < processor.transferTable.size(); ++i)
        ASSERT_TRUE (std::isfinite (processor.transferTable[i].load())) << "entry " << i;
}
