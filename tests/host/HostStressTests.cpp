// A hostile host, through JUCE's hosting of the built VST3 and LV2 bundles: every common rate and block size,
// block sizes that change on every call, the sidechain switched off and on between runs, samples no
// device should produce, automation from the audio thread while the message thread saves and restores
// state. Nothing may crash, the audio must pass through bit for bit, and no state may be lost.
#include "HostedProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <thread>

using namespace hosted_probe;

namespace
{
template <typename Sample>
constexpr auto precisionOf = sizeof (Sample) == sizeof (float) ? juce::AudioProcessor::singlePrecision
                                                               : juce::AudioProcessor::doublePrecision;

template <typename Sample>
const char* nameOf()
{
    return sizeof (Sample) == sizeof (float) ? "float" : "double";
}

// Noise on every channel, with one sample in 32 replaced by one that a broken device or host can
// deliver: NaNs of both signs and kinds, infinities, subnormals, negative zero, the largest value.
template <typename Sample>
juce::AudioBuffer<Sample> makeHostileInput (int numChannels, int numSamples, juce::Random& random)
{
    using limits = std::numeric_limits<Sample>;
    const Sample specials[] = {limits::quiet_NaN(),   -limits::quiet_NaN(), limits::signaling_NaN(),
                               limits::infinity(),    -limits::infinity(),  limits::denorm_min(),
                               -limits::denorm_min(), limits::min() / 3,    (Sample) -0.0,
                               limits::max()};

    juce::AudioBuffer<Sample> buffer (numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i,
                              random.nextInt (32) == 0 ? specials[random.nextInt ((int) std::size (specials))]
                                                       : (Sample) (random.nextDouble() * 2.0 - 1.0));

    return buffer;
}

int numHostChannels (juce::AudioPluginInstance& instance)
{
    return std::max (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
}

// Processes the input in blocks whose sizes blockSize() chooses; the first block that does not pass
// through bit for bit fails the test.
template <typename Sample, typename BlockSize>
void expectBitExactRun (juce::AudioPluginInstance& instance, const juce::AudioBuffer<Sample>& input,
                        BlockSize blockSize)
{
    const auto numSamples = input.getNumSamples();
    juce::AudioBuffer<Sample> block;

    for (int start = 0; start < numSamples;)
    {
        const auto size = std::min (blockSize(), numSamples - start);
        ASSERT_TRUE (processesBitExactly (instance, input, start, size, block))
            << "block of " << size << " at sample " << start;
        start += size;
    }
}

class HostStress : public testing::TestWithParam<const Format*>
{
protected:
    void SetUp() override
    {
        instance = createInstance (format);
        ASSERT_NE (instance, nullptr);
    }

    void TearDown() override
    {
        if (instance != nullptr)
            instance->releaseResources();
    }

    // Whatever the runs did, the state must still travel to a new instance unchanged.
    void expectStateSurvives()
    {
        auto copy = createInstance (format);
        ASSERT_NE (copy, nullptr);
        EXPECT_EQ (savedAfterReload (*instance, *copy), stateOf (*instance));
    }

    // What the host saves after the plug-in has run once with the latest parameter values.
    static juce::MemoryBlock stateOf (juce::AudioPluginInstance& source)
    {
        exchangeParameterValues (source);
        juce::MemoryBlock state;
        source.getStateInformation (state);
        return state;
    }

    // Loads the source's state into the target and saves it from there.
    static juce::MemoryBlock savedAfterReload (juce::AudioPluginInstance& source,
                                               juce::AudioPluginInstance& target)
    {
        const auto state = stateOf (source);
        target.setStateInformation (state.getData(), (int) state.getSize());
        return stateOf (target);
    }

    // Hostile input for a run with the sidechain on or switched off.
    template <typename Sample>
    juce::AudioBuffer<Sample> inputFor (bool withSidechain, int numSamples)
    {
        auto input = makeHostileInput<Sample> (numHostChannels (*instance), numSamples, random);
        silenceSwitchedOffSidechain (input, withSidechain);
        return input;
    }

    const Format& format = *GetParam();
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::Random random{2024};
};
} // namespace

// 4 rates x 5 block sizes x the precisions the format carries, each with the sidechain on and then
// off: 80 runs in VST3, 40 in LV2, each re-prepared by the host as between two songs.
TEST_P (HostStress, EveryRateAndBlockSizeInEachPrecisionWithTheSidechainSwitchedBetweenRuns)
{
    const double rates[] = {44100.0, 48000.0, 96000.0, 192000.0};
    const int blockSizes[] = {1, 7, 64, 512, 4096};

    const auto run = [&]<typename Sample> (Sample, double rate, int blockSize, bool withSidechain)
    {
        SCOPED_TRACE (testing::Message() << rate << " Hz, blocks of " << blockSize << ", " << nameOf<Sample>()
                                         << (withSidechain ? ", sidechain on" : ", sidechain off"));
        ASSERT_TRUE (prepare (format, *instance, withSidechain, precisionOf<Sample>, rate, blockSize));
        ASSERT_EQ (numHostChannels (*instance), hostChannelsWith (format, withSidechain));

        // Enough blocks to wrap the plug-in's work around a few calls, without burning minutes on size 1.
        const auto numSamples = std::max (2048, 3 * blockSize);
        expectBitExactRun (*instance, inputFor<Sample> (withSidechain, numSamples),
                           [=] { return blockSize; });
    };

    for (const auto rate : rates)
        for (const auto blockSize : blockSizes)
            for (const bool withSidechain : {true, false})
            {
                run (0.0f, rate, blockSize, withSidechain);

                if (format.carriesDoublePrecision)
                    run (0.0, rate, blockSize, withSidechain);
            }

    expectStateSurvives();
}

// Sizes drawn anew for every call, from 0 (a host flushing parameters) up to the announced maximum.
TEST_P (HostStress, BlockSizesThatChangeOnEveryCall)
{
    constexpr int maximumBlockSize = 512;
    const auto randomSize = [this] { return random.nextInt (maximumBlockSize + 1); };

    const auto run = [&]<typename Sample> (Sample, bool withSidechain)
    {
        SCOPED_TRACE (testing::Message()
                      << nameOf<Sample>() << (withSidechain ? ", sidechain on" : ", sidechain off"));
        ASSERT_TRUE (
            prepare (format, *instance, withSidechain, precisionOf<Sample>, 48000.0, maximumBlockSize));
        expectBitExactRun (*instance, inputFor<Sample> (withSidechain, 1000 * maximumBlockSize / 2),
                           randomSize);
    };

    for (const bool withSidechain : {true, false, true})
    {
        run (0.0f, withSidechain);

        if (format.carriesDoublePrecision)
            run (0.0, withSidechain);
    }

    expectStateSurvives();
}

// The host's audio thread automates every parameter while its message thread keeps saving the state
// and loading it back, into this instance and into another one. The audio thread goes on until the
// message thread has done a number of rounds, so that the two overlap however the threads are scheduled.
TEST_P (HostStress, AutomationFromTheAudioThreadWhileTheMessageThreadSavesAndRestoresState)
{
    constexpr int blockSize = 256;
    constexpr int numBlocks = 3000;
    constexpr int minimumRounds = 20;
    ASSERT_TRUE (
        prepare (format, *instance, true, juce::AudioProcessor::singlePrecision, 48000.0, blockSize));

    auto other = createInstance (format);
    ASSERT_NE (other, nullptr);

    const auto parameters = ownParameters (*instance);
    const auto input = makeHostileInput<float> (numHostChannels (*instance), blockSize * 8, random);
    std::atomic<int> blocksDone{0}, blocksChanged{0}, rounds{0};
    std::atomic<bool> audioDone{false};

    std::thread audioThread (
        [&]
        {
            juce::AudioBuffer<float> block;

            for (int b = 0; b < numBlocks || rounds.load() < minimumRounds; ++b)
            {
                auto* parameter = parameters[(size_t) b % parameters.size()];
                parameter->setValue ((float) ((b * 37) % 101) / 100.0f);

                if (! processesBitExactly (*instance, input, (b % 8) * blockSize, blockSize, block))
                    ++blocksChanged;

                blocksDone = b + 1;
            }

            audioDone = true;
        });

    while (! audioDone.load())
    {
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        other->setStateInformation (state.getData(), (int) state.getSize());

        if (rounds.load() % 4 == 0)
            instance->setStateInformation (state.getData(), (int) state.getSize());

        ++rounds;

        // Lets the hosting deliver what it posts for the message thread.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    audioThread.join();

    EXPECT_EQ (blocksChanged.load(), 0) << "of " << blocksDone.load() << " blocks";
    expectStateSurvives();
}

// The state a host saves loads into a new instance and is saved from there byte for byte the same.
// (The host's own copies of the values are not compared: the plug-in snaps them to their steps.)
TEST_P (HostStress, SavedStateComesBackByteForByte)
{
    struct Case
    {
        const char* name;
        std::function<float (int index)> value; // normalised value of parameter index
    };

    const Case cases[] = {
        {"all at the minimum", [] (int) { return 0.0f; }},
        {"all at the maximum", [] (int) { return 1.0f; }},
        {"between the steps", [] (int index) { return 0.123457f + 0.07f * (float) index; }},
        {"random", [this] (int) { return random.nextFloat(); }},
    };

    const auto defaults = stateOf (*instance);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto source = createInstance (format);
        auto target = createInstance (format);
        ASSERT_TRUE (source != nullptr && target != nullptr);

        const auto parameters = ownParameters (*source);

        for (size_t i = 0; i < parameters.size(); ++i)
            parameters[i]->setValueNotifyingHost (c.value ((int) i));

        const auto saved = stateOf (*source);
        EXPECT_NE (saved, defaults); // the values are in it
        EXPECT_EQ (savedAfterReload (*source, *target), saved);
    }

    auto target = createInstance (format);
    ASSERT_NE (target, nullptr);
    EXPECT_EQ (savedAfterReload (*instance, *target), defaults);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostStress, testing::ValuesIn (builtFormats()),
                          [] (const auto& testCase) { return std::string (testCase.param->name); });
