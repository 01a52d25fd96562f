#include "ProcessorTestSupport.h"
#include "estimation/TransferFunctionEstimate.h"
#include "processor/Parameters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

using namespace processor_test;

namespace
{
constexpr int capacity = CaptureRing::capacity;

// Says when its destruction begins; the processor's own destructor runs after this one.
struct ProcessorSignallingDestruction : public PluginAudioProcessor
{
    explicit ProcessorSignallingDestruction (std::atomic<bool>& flag)
        : destroying (flag)
    {
    }

    ~ProcessorSignallingDestruction() override { destroying = true; }

    std::atomic<bool>& destroying;
};

FitResult constantFit (double value)
{
    return {std::vector<double> (16384, value), std::vector<double> (16384, value), true};
}

// Stands in for the estimation: records what each fit is given and, while held, blocks the fit thread.
struct FitProbe
{
    struct Call
    {
        std::vector<double> x, y;
        int smoothing;
        Estimator estimator;
    };

    FitFunction function()
    {
        return [this] (const std::vector<double>& x, const std::vector<double>& y, int smoothing,
                       Estimator estimator)
        {
            {
                const std::lock_guard lock (mutex);
                calls.push_back ({x, y, smoothing, estimator});
            }

            while (held.load())
                std::this_thread::sleep_for (std::chrono::milliseconds (1));

            finished.fetch_add (1);
            return constantFit (0.5);
        };
    }

    size_t numCalls()
    {
        const std::lock_guard lock (mutex);
        return calls.size();
    }

    Call call (size_t index)
    {
        const std::lock_guard lock (mutex);
        return calls.at (index);
    }

    std::atomic<bool> held{false};
    std::atomic<int> finished{0};
    std::mutex mutex;
    std::vector<Call> calls;
};

class Refit : public ::testing::Test
{
protected:
    void SetUp() override { use (std::make_unique<PluginAudioProcessor>()); }

    void use (std::unique_ptr<PluginAudioProcessor> p)
    {
        processor = std::move (p);
        processor->fitFunction = probe.function();
        processor->onTransferFunctionChanged = [this] { ++announcements; };
    }

    void TearDown() override
    {
        probe.held = false;
        processor.reset();
    }

    // Fills the ring with X = position, Y = 1e6 + position for positions 0...count - 1.
    void captureRamp (int count)
    {
        std::vector<double> x ((size_t) count), y ((size_t) count);

        for (int i = 0; i < count; ++i)
        {
            x[(size_t) i] = i;
            y[(size_t) i] = 1.0e6 + i;
        }

        processor->captureRing.push (x.data(), y.data(), count);
    }

    bool waitForIdle()
    {
        return pumpUntil ([this] { return ! processor->isRefitBusy(); });
    }

    FitProbe probe;
    std::unique_ptr<PluginAudioProcessor> processor;
    int announcements = 0;
};
} // namespace

TEST_F (Refit, DoesNothingWithoutASnapshot)
{
    processor->refitTransferFunction();

    EXPECT_FALSE (processor->isRefitBusy()); // a fit thread is only ever started busy
    drainMessageQueue();
    EXPECT_EQ (probe.numCalls(), 0u);
}

TEST_F (Refit, HandsTheEstimatorTheNewestPairsAlignedByTheLatencies)
{
    struct Case
    {
        float latencyX, latencyY;
        size_t expectedSize;
        double firstX, firstY; // positions in the snapshot that pair 0 combines
    };

    // 16k newest pairs of 131072 start at s = 114688.
    constexpr double s = 114688.0;
    constexpr size_t n = 16384;

    const Case cases[] = {
        {0.0f, 0.0f, n, s, s},
        {3.0f, 0.0f, n - 3, s, s + 3},
        {2.5f, 0.0f, n - 9, s + 2.5, s + 5},
        {1.25f, 1.25f, n - 8, s + 2.75, s + 2.75},
        {0.0f, 2.0f, n - 2, s + 2, s},
    };

    captureRamp (capacity);
    setParameter (*processor, params::captureLength, 0.0f);

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (testing::Message() << "latencies " << c.latencyX << ", " << c.latencyY);

        setParameter (*processor, params::latencyX, c.latencyX);
        setParameter (*processor, params::latencyY, c.latencyY);
        processor->captureAndRefit();
        ASSERT_TRUE (waitForIdle());
        ASSERT_EQ (probe.numCalls(), i + 1);

        const auto call = probe.call (i);
        ASSERT_EQ (call.x.size(), c.expectedSize);
        ASSERT_EQ (call.y.size(), c.expectedSize);

        // On a ramp, pair k must hold exactly the positions first + k.
        for (size_t k = 0; k < c.expectedSize; ++k)
        {
            ASSERT_EQ (call.x[k], c.firstX + (double) k) << "pair " << k;
            ASSERT_EQ (call.y[k], 1.0e6 + c.firstY + (double) k) << "pair " << k;
        }
    }
}

TEST_F (Refit, UsesTheCurrentParametersAndTheNeverWrittenPartOfTheSnapshot)
{
    captureRamp (20000);
    processor->captureAndRefit();
    ASSERT_TRUE (waitForIdle());

    // Raised after the snapshot: the refit reaches back into the zeros of the unwritten ring.
    setParameter (*processor, params::captureLength, 3.0f);
    setParameter (*processor, params::captureAlgorithm, 0.0f);
    setParameter (*processor, params::smoothing, 17.0f);
    processor->refitTransferFunction();
    ASSERT_TRUE (waitForIdle());

    ASSERT_EQ (probe.numCalls(), 2u);
    const auto call = probe.call (1);
    ASSERT_EQ (call.x.size(), (size_t) capacity);
    EXPECT_EQ (call.x[capacity - 20000 - 1], 0.0);
    EXPECT_EQ (call.y[capacity - 20000 - 1], 0.0);
    EXPECT_EQ (call.x[capacity - 20000], 0.0);
    EXPECT_EQ (call.y[capacity - 20000], 1.0e6);
    EXPECT_EQ (call.x.back(), 19999.0);
    EXPECT_EQ (call.estimator, Estimator::ODR);
    EXPECT_EQ (call.smoothing, 17);
    EXPECT_EQ (probe.call (0).estimator, Estimator::Mean);
}

TEST_F (Refit, CollapsesRequestsDuringAFitIntoOneMore)
{
    captureRamp (capacity);
    probe.held = true;
    processor->captureAndRefit();
    ASSERT_TRUE (processor->isRefitBusy());

    for (int i = 0; i < 3; ++i)
        processor->refitTransferFunction();

    setParameter (*processor, params::captureAlgorithm, 0.0f);          // picked up by the fit that follows
    ASSERT_TRUE (pumpUntil ([this] { return probe.numCalls() == 1; })); // the held fit has started
    EXPECT_TRUE (processor->isRefitBusy());

    probe.held = false;
    // A further fit would be started by the second one's completion, before the processor is idle.
    ASSERT_TRUE (pumpUntil ([this] { return probe.numCalls() == 2 && ! processor->isRefitBusy(); }));
    ASSERT_TRUE (pumpUntil ([this] { return announcements == 2; }));

    EXPECT_EQ (probe.numCalls(), 2u);
    EXPECT_EQ (probe.call (1).estimator, Estimator::ODR);
    EXPECT_EQ (processor->transferTable[100].load(), 0.5);
    EXPECT_TRUE (processor->hasRawBins);
    EXPECT_EQ (announcements, 2);
}

TEST_F (Refit, AnnouncesATableChangeOnALaterTurnOfTheLoop)
{
    processor->writeSmoothedBinsToTransferFunction (std::vector<double> (16384, -0.25));

    EXPECT_EQ (processor->transferTable[0].load(), -0.25);
    EXPECT_EQ (processor->transferTable[16383].load(), -0.25);
    EXPECT_EQ (announcements, 0);

    ASSERT_TRUE (pumpUntil ([this] { return announcements == 1; }));

    // A curve shorter than the table is refused.
    processor->writeSmoothedBinsToTransferFunction (std::vector<double> (100, 0.75));
    drainMessageQueue();
    EXPECT_EQ (processor->transferTable[0].load(), -0.25);
    EXPECT_EQ (announcements, 1);
}

// With the real estimation: a sine through a soft clipper gives a curve; a silent snapshot then
// keeps it, but the curve is not taken for the fit of that snapshot.
TEST_F (Refit, ASilentSnapshotKeepsTheLastCurveWhichIsNotItsFit)
{
    processor->fitFunction = estimateTransferFunction;
    setParameter (*processor, params::captureLength, 0.0f);

    std::vector<double> x ((size_t) capacity), y ((size_t) capacity);

    for (size_t i = 0; i < x.size(); ++i)
    {
        x[i] = std::sin (2.0 * juce::MathConstants<double>::pi * (double) i / 480.0);
        y[i] = std::tanh (2.0 * x[i]);
    }

    processor->captureRing.push (x.data(), y.data(), capacity);
    processor->captureAndRefit();
    ASSERT_TRUE (waitForIdle());
    ASSERT_TRUE (processor->hasRawBins);
    EXPECT_TRUE (processor->tableHoldsCurrentFit());

    std::vector<double> table (processor->transferTable.size());

    for (size_t i = 0; i < table.size(); ++i)
        table[i] = processor->transferTable[i].load();

    EXPECT_FALSE (table[12000] == -1.0 + 2.0 * 12000 / 16383); // no longer the identity line
    const auto raw = processor->rawBins;

    processor->prepareToPlay (48000.0, 512);
    processor->captureAndRefit();
    ASSERT_TRUE (waitForIdle());

    EXPECT_TRUE (processor->hasRawBins);
    EXPECT_EQ (processor->rawBins, raw);
    EXPECT_FALSE (processor->tableHoldsCurrentFit()) << "the settings are unchanged, the snapshot is not";

    for (size_t i = 0; i < table.size(); ++i)
        ASSERT_EQ (processor->transferTable[i].load(), table[i]) << i;

    // The same settings again do not make the earlier curve this snapshot's; a new capture does.
    processor->refitTransferFunction();
    ASSERT_TRUE (waitForIdle());
    EXPECT_FALSE (processor->tableHoldsCurrentFit());

    processor->captureRing.push (x.data(), y.data(), capacity);
    processor->captureAndRefit();
    ASSERT_TRUE (waitForIdle());
    EXPECT_TRUE (processor->tableHoldsCurrentFit());
}

TEST_F (Refit, DestroyingTheProcessorWaitsForARunningFitAndIgnoresItsCompletion)
{
    std::atomic<bool> destroying{false};
    use (std::make_unique<ProcessorSignallingDestruction> (destroying));
    captureRamp (capacity);
    probe.held = true;
    processor->captureAndRefit();
    ASSERT_TRUE (processor->isRefitBusy());

    // The fit ends only after the destruction has begun, so the destructor has to wait for it.
    std::thread releaser (
        [&]
        {
            while (! destroying.load())
                std::this_thread::yield();

            probe.held = false;
        });

    processor.reset();
    EXPECT_EQ (probe.finished.load(), 1); // the destructor joined the fit thread
    releaser.join();

    drainMessageQueue(); // delivers the completion, which must not touch the destroyed processor
    EXPECT_EQ (announcements, 0);
}
