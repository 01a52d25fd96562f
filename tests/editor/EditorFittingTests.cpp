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

    auto& knob = harness.part<ui_panels::SmoothingControlsPanel> ("smoothingPanel").getKnob();
    for (const double value : {20.0, 30.0, 40.0})
        knob.setValue (value, juce::sendNotificationSync);

    ASSERT_TRUE (EditorHarness::waitFor (
        [&]
        {
            harness.tick();
            return spy.count > 0;
        }));
    tickAFewTimes (harness);

    EXPECT_EQ (spy.count, 1);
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
