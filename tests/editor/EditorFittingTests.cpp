#include "EditorHarness.h"

#include "estimation/Smoothing.h"
#include "processor/Parameters.h"

#include <gtest/gtest.h>

using editor_test::EditorHarness;

namespace
{
/** Waits until the fits started so far have delivered their results. */
bool fitsSettle (EditorHarness& harness)
{
    return EditorHarness::waitFor (
        [&harness]
        { return harness.fits.finished == harness.fits.started && ! harness.processor.isRefitBusy(); });
}

/** Delivers every message posted so far. */
void drainMessages()
{
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    EditorHarness::waitFor ([&] { return delivered->load(); });
}

/** The sum of the table, which changes whenever a different curve is written into it. */
double tableSum (const PluginAudioProcessor& processor)
{
    double sum = 0.0;
    for (const auto& entry : processor.transferTable)
        sum += entry.load();
    return sum;
}

/** A few more ticks, to show that nothing else is started. */
void tickAFewTimes (EditorHarness& harness)
{
    for (int i = 0; i < 4; ++i)
        harness.tick();

    fitsSettle (harness);
}

/** Counts the table changes that reach the window, on top of what the window does with them. */
struct TableChangeSpy
{
    explicit TableChangeSpy (PluginAudioProcessor& p)
        : processor (p)
        , windowCallback (p.onTransferFunctionChanged)
    {
        processor.onTransferFunctionChanged = [this]
        {
            ++count;
            windowCallback();
        };
    }

    ~TableChangeSpy() { processor.onTransferFunctionChanged = windowCallback; }

    PluginAudioProcessor& processor;
    std::function<void()> windowCallback;
    int count = 0;
};
} // namespace

TEST (EditorFitting, FreezeWaitsForTheCaptureLengthThenFitsOnce)
{
    EditorHarness harness;
    harness.setParameter (params::captureLength, 0.0f); // "16k"
    harness.play (10000);

    harness.click ("freeze");
    EXPECT_TRUE (harness.editor->isFrozen());
    EXPECT_TRUE (harness.editor->isAwaitingCapture());
    harness.tick();
    EXPECT_EQ (harness.fits.started, 0);

    harness.play (16383 - 10000);
    harness.tick();
    EXPECT_EQ (harness.fits.started, 0) << "one pair short of 16384";

    harness.play (1);
    harness.tick();
    EXPECT_FALSE (harness.editor->isAwaitingCapture());
    ASSERT_TRUE (fitsSettle (harness));
    tickAFewTimes (harness);
    EXPECT_EQ (harness.fits.started, 1);
}

TEST (EditorFitting, PlayCancelsAnAwaitedCapture)
{
    EditorHarness harness;
    harness.play (1000);
    harness.click ("freeze");
    harness.click ("play");
    EXPECT_FALSE (harness.editor->isAwaitingCapture());

    harness.play (CaptureRing::capacity);
    tickAFewTimes (harness);
    EXPECT_EQ (harness.fits.started, 0);
}

TEST (EditorFitting, FreezingWithEnoughPairsFitsAtOnceAndShowsTheTable)
{
    EditorHarness harness;
    ASSERT_TRUE (harness.freezeAndFit());

    // The plot shows the 16384 table points as soon as the fitted table arrives.
    auto& plot = harness.part<ui_core::WaveformVisualizer> ("plot");
    ASSERT_TRUE (EditorHarness::waitFor ([&plot] { return plot.getPoints().size() == 16384; }));
    EXPECT_DOUBLE_EQ (plot.getPoints().front().x, -1.0);
    EXPECT_DOUBLE_EQ (plot.getPoints().back().y, harness.processor.transferTable.back().load());
}

TEST (EditorFitting, ParameterChangesWhileFrozenRefitOnceOnTheNextTick)
{
    EditorHarness harness;
    ASSERT_TRUE (harness.freezeAndFit());

    harness.setParameter (params::captureAlgorithm, 0.0f);
    harness.setParameter (params::captureLength, 1.0f);
    harness.setParameter (params::captureAlgorithm, 1.0f);
    EXPECT_EQ (harness.fits.started, 1) << "nothing before the tick";

    harness.tick();
    ASSERT_TRUE (fitsSettle (harness));
    tickAFewTimes (harness);
    EXPECT_EQ (harness.fits.started, 2);
}

TEST (EditorFitting, ParameterChangesWhileStreamingFitNothing)
{
    EditorHarness harness;
    harness.play (CaptureRing::capacity);

    harness.setParameter (params::captureAlgorithm, 0.0f);
    harness.setParameter (params::captureLength, 3.0f);
    tickAFewTimes (harness);
    EXPECT_EQ (harness.fits.started, 0);

    // Nor do they leave a refit behind for the next freeze.
    harness.click ("freeze");
    tickAFewTimes (harness);
    EXPECT_EQ (harness.fits.started, 1);
}

TEST (EditorFitting, SmoothingMovesResmoothOnceAfterAPause)
{
    EditorHarness harness;
    ASSERT_TRUE (harness.freezeAndFit());
    TableChangeSpy spy (harness.processor);

    // The knob moves every 40 ms, longer in all than the pause, with the window's timer ticking in between:
    // a tick that comes less than the pause after the latest move must not smooth. (A tick the machine
    // delayed past the pause may smooth, so only the ticks known to be early are checked.)
    constexpr juce::uint32 pauseMs = 100;
    auto& knob = harness.part<ui_panels::SmoothingControlsPanel> ("smoothingPanel").getKnob();
    int earlyTicks = 0, countBeforeLastMove = 0;

    for (const double value : {15.0, 20.0, 25.0, 30.0, 35.0, 40.0})
    {
        drainMessages(); // announcements of earlier smoothings are counted before the move
        countBeforeLastMove = spy.count;
        const auto movedAt = juce::Time::getMillisecondCounter();
        knob.setValue (value, juce::sendNotificationSync);

        while (juce::Time::getMillisecondCounter() - movedAt < 40)
        {
            // The table is written inside the tick, its announcement later: the table tells at once.
            const auto tableBefore = tableSum (harness.processor);
            harness.tick();

            if (juce::Time::getMillisecondCounter() - movedAt < pauseMs)
            {
                ++earlyTicks;
                EXPECT_EQ (tableSum (harness.processor), tableBefore)
                    << "smoothed " << value << " before the knob rested";
            }
        }
    }

    ASSERT_GT (earlyTicks, 0);

    // Once the knob rests, the curve is smoothed once.
    ASSERT_TRUE (EditorHarness::waitFor (
        [&]
        {
            harness.tick();
            return spy.count > countBeforeLastMove;
        }));
    tickAFewTimes (harness);

    EXPECT_EQ (spy.count, countBeforeLastMove + 1);
    EXPECT_EQ (harness.fits.started, 1) << "re-smoothing does not refit";

    const auto expected = smoothBins (harness.processor.rawBins, 40);
    for (size_t i : {size_t{0}, size_t{4096}, size_t{8191}, size_t{16383}})
        EXPECT_DOUBLE_EQ (harness.processor.transferTable[i].load(), expected[i]);
}

TEST (EditorFitting, SmoothingMovesWhileStreamingChangeNoTable)
{
    EditorHarness harness;
    harness.play (CaptureRing::capacity);
    TableChangeSpy spy (harness.processor);

    harness.part<ui_panels::SmoothingControlsPanel> ("smoothingPanel")
        .getKnob()
        .setValue (20.0, juce::sendNotificationSync);
    EXPECT_EQ (harness.processor.parameters.getRawParameterValue (params::smoothing)->load(), 20.0f);

    tickAFewTimes (harness);
    EXPECT_EQ (spy.count, 0);
}
