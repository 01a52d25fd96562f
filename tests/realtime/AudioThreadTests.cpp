#include "RealtimeWatch.h"
#include "processor/PluginAudioProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <ostream>
#include <thread>

using realtime_watch::Counts;
using realtime_watch::ScopedWatch;

namespace realtime_watch
{
std::ostream& operator<< (std::ostream& out, const Counts& c)
{
    return out << c.allocations << " allocations, " << c.deallocations << " deallocations, " << c.mutexLocks
               << " mutex locks";
}
} // namespace realtime_watch

namespace
{
// Keeps the compiler from removing an allocation whose result is never used.
void escape (void* pointer)
{
    asm volatile("" : : "g"(pointer) : "memory");
}

// The watch itself must see what it is meant to catch, or a clean result would prove nothing.
TEST (RealtimeWatch, CountsAllocationsAndLocksOfTheWatchedThreadOnly)
{
    struct Case
    {
        const char* name;
        std::function<void()> work;
        bool allocates, locks;
    };

    std::mutex mutex;
    juce::CriticalSection criticalSection;

    // Allocates as soon as it is told to, on a thread of its own that is not watched.
    std::atomic<bool> go{false}, done{false};
    std::thread other (
        [&]
        {
            while (! go.load())
                std::this_thread::yield();

            auto* p = std::malloc (10);
            escape (p);
            std::free (p);
            done = true;
        });

    const Case cases[] = {
        {"nothing", [] {}, false, false},
        {"operator new and delete",
         []
         {
             auto* p = new std::array<char, 100>;
             escape (p);
             delete p;
         },
         true, false},
        {"malloc and free",
         []
         {
             auto* p = std::malloc (10);
             escape (p);
             std::free (p);
         },
         true, false},
        {"a growing juce::String",
         []
         {
             juce::String s ("a");
             s << "long enough to need a heap block of its own";
             escape (&s);
         },
         true, false},
        {"std::mutex", [&] { const std::lock_guard lock (mutex); }, false, true},
        {"juce::CriticalSection", [&] { const juce::ScopedLock lock (criticalSection); }, false, true},
        {"another thread allocating",
         [&]
         {
             go = true;

             while (! done.load())
                 std::this_thread::yield();
         },
         false, false},
    };

    for (const auto& c : cases)
    {
        Counts counts;

        {
            const ScopedWatch watch;
            c.work();
            counts = watch.counts();
        }

        EXPECT_EQ (counts.allocations > 0, c.allocates) << c.name << ": " << counts;
        EXPECT_EQ (counts.deallocations > 0, c.allocates) << c.name << ": " << counts;
        EXPECT_EQ (counts.mutexLocks > 0, c.locks) << c.name << ": " << counts;
    }

    other.join();
}

struct LayoutCase
{
    const char* name;
    juce::AudioChannelSet main, sidechain;
};

struct Processed
{
    Counts counts;
    int64_t pairsCaptured;
    bool sidechainActive;
};

// Runs blocks of varied sizes through processBlock right after prepareToPlay, as a host hands them
// over, and watches only the processing itself.
template <typename Sample>
Processed processWatched (const LayoutCase& layoutCase)
{
    constexpr int maximumBlockSize = 512;
    const int blockSizes[] = {maximumBlockSize, 1, 7, 64, 300, maximumBlockSize, 1};

    PluginAudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses = {layoutCase.main, layoutCase.sidechain};
    layout.outputBuses = {layoutCase.main};
    EXPECT_TRUE (processor.setBusesLayout (layout));
    processor.prepareToPlay (48000.0, maximumBlockSize);

    const auto numChannels =
        std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    juce::AudioBuffer<Sample> storage (numChannels, maximumBlockSize);
    juce::Random random (5);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < maximumBlockSize; ++i)
            storage.setSample (channel, i, (Sample) (random.nextDouble() * 2.0 - 1.0));

    std::vector<juce::AudioBuffer<Sample>> blocks;

    for (const auto size : blockSizes)
        blocks.emplace_back (storage.getArrayOfWritePointers(), numChannels, size);

    juce::MidiBuffer midi;
    Processed result;

    {
        const ScopedWatch watch;

        for (auto& block : blocks)
            processor.processBlock (block, midi);

        result.counts = watch.counts();
    }

    result.pairsCaptured = processor.captureRing.totalWritten.load();
    result.sidechainActive = processor.sidechainActive.load();
    return result;
}

TEST (AudioThread, ProcessBlockNeitherAllocatesNorLocks)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    const LayoutCase cases[] = {
        {"stereo with sidechain", stereo, stereo},
        {"stereo without sidechain", stereo, juce::AudioChannelSet::disabled()},
        {"mono with sidechain", mono, mono},
    };

    for (const auto& c : cases)
    {
        const bool withSidechain = ! c.sidechain.isDisabled();

        for (const auto& [precision, processed] :
             {std::pair{"float", processWatched<float> (c)}, std::pair{"double", processWatched<double> (c)}})
        {
            SCOPED_TRACE (testing::Message() << c.name << ", " << precision);
            EXPECT_TRUE (processed.counts.isClean()) << processed.counts;

            // The blocks went the intended way.
            EXPECT_EQ (processed.pairsCaptured, 512 + 1 + 7 + 64 + 300 + 512 + 1);
            EXPECT_EQ (processed.sidechainActive, withSidechain);
        }
    }
}
} // namespace
