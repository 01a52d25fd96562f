#include "EditorHarness.h"

#include "processor/Parameters.h"

#include <gtest/gtest.h>

#include <thread>

using editor_test::EditorHarness;

// A window may be closed at any moment, and hosts change parameters from their audio thread: work that
// was started for the window must then find nothing to reach, and nothing may race.

TEST (EditorThreads, ParameterChangesFromTheAudioThreadTakeEffectOnTheNextTick)
{
    EditorHarness harness;
    ASSERT_TRUE (harness.freezeAndFit());

    std::thread automation (
        [&harness]
        {
            harness.setParameter (params::captureAlgorithm, 0.0f);
            harness.setParameter (params::visualizationMode, 1.0f);
        });
    automation.join();

    harness.tick();
    EXPECT_TRUE (harness.part ("timeWindowBox").isEnabled());
    EXPECT_TRUE (EditorHarness::waitFor ([&harness] { return harness.fits.finished == 2; }));
}

TEST (EditorLifetime, ClosedWhileAFitRuns)
{
    EditorHarness harness;
    harness.play (CaptureRing::capacity);
    harness.fits.held = true;
    harness.click ("freeze");
    ASSERT_TRUE (EditorHarness::waitFor ([&harness] { return harness.fits.started == 1; }));

    harness.closeEditor();
    harness.fits.held = false;

    // The fit completes and announces its table to a window that is gone.
    ASSERT_TRUE (EditorHarness::waitFor ([&harness] { return ! harness.processor.isRefitBusy(); }));
    user_input::settle (20);
    EXPECT_TRUE (harness.processor.hasRawBins);
    EXPECT_EQ (harness.processor.onTransferFunctionChanged, nullptr);
}

TEST (EditorLifetime, ClosedWhileAPostedCallbackIsPending)
{
    EditorHarness harness;
    ASSERT_TRUE (harness.freezeAndFit());

    // Both post work for the window: the table announcement and the time-window update.
    harness.processor.writeSmoothedBinsToTransferFunction (harness.processor.rawBins);
    harness.setParameter (params::visualizationMode, 1.0f);
    harness.closeEditor();

    user_input::settle (50);
    EXPECT_EQ (harness.processor.onTransferFunctionChanged, nullptr);
}

TEST (EditorLifetime, ClosedWhileTheContextMenuIsOpen)
{
    EditorHarness harness;
    harness.editor->showVisualizerContextMenu();
    ASSERT_TRUE (EditorHarness::waitFor (
        [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }));

    harness.closeEditor();

    // The menu goes with the window, and its result (none) reaches nothing.
    EXPECT_TRUE (EditorHarness::waitFor (
        [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
}
