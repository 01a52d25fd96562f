/*
 * Tests the processor's capture path, which records each processed sample as a pair in
 * captureRing. Y is the first main input channel, and X is the sidechain's first channel when the
 * sidechain is active, otherwise 0. The fixture prepares at 48 kHz with 512-sample blocks and
 * feeds float or double buffers through processBlock with empty MIDI, and readLatestPairs reads
 * the newest pairs back. Other checks cover several guarantees: the audio passes through bit for
 * bit, a capture completes at exactly the chosen length, prepareToPlay empties the ring, and odd
 * block shapes keep the count right.
 */
#include "ProcessorTestSupport.h"
#include "processor/Parameters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace processor_test;

namespace
{
class CapturePath : public ::testing::Test
{
protected:
    void SetUp() override { processor.prepareToPlay (48000.0, 512); }

    // Keeps the stereo main bus but disables the second input bus, as the sidechain-off tests
    // need. The assertion stops the test if the layout is refused.
    void disableSidechain()
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = {juce::AudioChannelSet::stereo(), juce::AudioChannelSet::disabled()};
        layout.outputBuses = {juce::AudioChannelSet::stereo()};
        ASSERT_TRUE (processor.setBusesLayout (layout));
    }

    // Templated so one call reaches both the float and the double processBlock overloads.
    template <typename Sample>
    void process (juce::AudioBuffer<Sample>& buffer)
    {
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    PluginAudioProcessor processor;
};

// Compares raw bytes with memcmp instead of ==. With ==, NaN never equals itself and -0.0 equals
// 0.0, so it would fail identical buffers and pass changed ones.
template <typename Sample>
bool bitIdentical (const juce::AudioBuffer<Sample>& a, const juce::AudioBuffer<Sample>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel),
                         sizeof (Sample) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}
} // namespace

TEST_F (CapturePath, PairsSidechainChannelZeroWithMainChannelZero)
{
    // Main input on channels 0-1, sidechain on 2-3; every channel carries a different signal.
    auto buffer = makeNumberedBuffer<float> (4, 300);
    process (buffer);

    const auto pairs = readLatestPairs (processor, 300);
    EXPECT_TRUE (processor.sidechainActive.load());
    EXPECT_EQ (processor.captureRing.totalWritten.load(), 300);

    for (int i = 0; i < 300; ++i)
    {
        // X is expected to carry channel 2, the sidechain's first channel (3000 + i), and Y
        // channel 0 (1000 + i). A swap or a wrong channel shows up as a different offset.
        ASSERT_EQ (pairs.x[(size_t) i], 3000.0 + i);
        ASSERT_EQ (pairs.y[(size_t) i], 1000.0 + i);
    }
}

TEST_F (CapturePath, CapturesTheMainInputAgainstZeroWithoutSidechain)
{
    // The blocks without sidechain overwrite pairs captured with one, across the end of the ring.
    auto withSidechain = makeNumberedBuffer<float> (4, CaptureRing::capacity - 100);
    process (withSidechain);
    disableSidechain();

    auto floatBlock = makeNumberedBuffer<float> (2, 150);
    auto doubleBlock = makeNumberedBuffer<double> (2, 150);
    process (floatBlock);
    process (doubleBlock);

    const auto pairs = readLatestPairs (processor, 300);
    EXPECT_FALSE (processor.sidechainActive.load());
    // (capacity - 100) + 150 + 150 gives capacity + 200 pairs in all.
    EXPECT_EQ (processor.captureRing.totalWritten.load(), CaptureRing::capacity + 200);

    for (int i = 0; i < 300; ++i)
    {
        ASSERT_EQ (pairs.x[(size_t) i], 0.0) << i;
        // Each 150-sample block restarts its numbering, so index 150 reads 1000 again, hence i %
        // 150.
        ASSERT_EQ (pairs.y[(size_t) i], 1000.0 + i % 150) << i;
    }
}

TEST_F (CapturePath, LeavesEveryFloatSampleBitIdenticalEvenUnderTheHostsFlushToZeroMode)
{
    auto buffer = makeNumberedBuffer<float> (4, 64);
    // These are a positive and a negative subnormal, negative zero, infinity, NaN and the largest
    // float. A flush-to-zero mode or arithmetic on the samples would alter some of them.
    const float specials[] = {std::numeric_limits<float>::denorm_min(),
                              -1.0e-39f,
                              -0.0f,
                              std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::max()};

    for (int channel = 0; channel < 4; ++channel)
        for (int i = 0; i < (int) std::size (specials); ++i)
            buffer.setSample (channel, i, specials[i]);

    const auto original = buffer;

    {
        // Flush-to-zero applies only inside this scope, so any math on the samples in processBlock
        // that turns subnormals into zero would show in the comparison.
        const juce::ScopedNoDenormals hostMode; // many hosts run their audio thread like this
        process (buffer);
    }

    EXPECT_TRUE (bitIdentical (buffer, original));
}

TEST_F (CapturePath, LeavesTheDoubleBufferUntouched)
{
    auto buffer = makeNumberedBuffer<double> (4, 64);
    // A subnormal double becomes zero if it passes through float or is flushed, so it catches
    // either.
    buffer.setSample (0, 5, std::numeric_limits<double>::denorm_min());
    const auto original = buffer;

    process (buffer);

    EXPECT_TRUE (bitIdentical (buffer, original));
}

TEST_F (CapturePath, CompletesACaptureAtExactlyTheChosenLength)
{
    // Choice 0 sets the length to 16384 samples, so 16383 samples must fall exactly one short.
    setParameter (processor, params::captureLength, 0.0f); // 16k
    auto buffer = makeNumberedBuffer<float> (4, 16383);
    process (buffer);
    EXPECT_FALSE (processor.isCaptureComplete());

    auto one = makeNumberedBuffer<float> (4, 1);
    // This single sample is the 16384th and must complete the capture.
    process (one);
    EXPECT_TRUE (processor.isCaptureComplete());
}

TEST_F (CapturePath, PrepareEmptiesTheRing)
{
    auto buffer = makeNumberedBuffer<float> (4, 4096);

    // 40 blocks of 4096 give 163840 pairs, more than the ring holds, so the ring has wrapped
    // before prepareToPlay runs.
    for (int i = 0; i < 40; ++i)
        process (buffer);

    processor.prepareToPlay (44100.0, 256);

    EXPECT_EQ (processor.captureRing.totalWritten.load(), 0);

    // Every length choice must read as incomplete after the reset, not only the one currently set.
    for (float choice : {0.0f, 1.0f, 2.0f, 3.0f})
    {
        setParameter (processor, params::captureLength, choice);
        EXPECT_FALSE (processor.isCaptureComplete()) << choice;
    }

    // Reading the whole ring after the reset must give zeros, not pairs left from before.
    const auto pairs = readLatestPairs (processor, CaptureRing::capacity);
    EXPECT_EQ (std::count (pairs.x.begin(), pairs.x.end(), 0.0), CaptureRing::capacity);
    EXPECT_EQ (std::count (pairs.y.begin(), pairs.y.end(), 0.0), CaptureRing::capacity);
}

TEST_F (CapturePath, SurvivesHostileBlocks)
{
    // An empty block captures nothing.
    juce::AudioBuffer<float> empty (4, 0);
    // A zero-length block must not move totalWritten.
    process (empty);
    EXPECT_EQ (processor.captureRing.totalWritten.load(), 0);

    // A block larger than announced in prepareToPlay is processed in full.
    auto large = makeNumberedBuffer<float> (4, 8192);
    const auto original = large;
    process (large);
    EXPECT_TRUE (bitIdentical (large, original));
    EXPECT_EQ (processor.captureRing.totalWritten.load(), 8192);
    // The newest pair is the large block's last sample on channel 2, 3000 + 8191.
    EXPECT_EQ (readLatestPairs (processor, 1).x[0], 3000.0 + 8191);

    // A buffer without channels: nothing to capture, and no sidechain.
    juce::AudioBuffer<double> noChannels (0, 256);
    process (noChannels);
    // A buffer with no channels adds no pairs, so the count stays at 8192, and sidechainActive
    // must read false afterwards.
    EXPECT_EQ (processor.captureRing.totalWritten.load(), 8192);
    EXPECT_FALSE (processor.sidechainActive.load());

    // Fewer channels than the layout promises: the main input alone is read, against X = 0.
    auto oneChannel = makeNumberedBuffer<double> (1, 10);
    process (oneChannel);
    EXPECT_EQ (processor.captureRing.totalWritten.load(), 8202);
    EXPECT_FALSE (processor.sidechainActive.load());
    const auto pairs = readLatestPairs (processor, 1);
    EXPECT_EQ (pairs.x[0], 0.0);
    // 1009 is 1000 + 9, the last of the one-channel block's ten samples. X is 0 because there is
    // no sidechain channel to read.
    EXPECT_EQ (pairs.y[0], 1009.0);
}
