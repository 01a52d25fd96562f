#include "EditorHarness.h"
#include "PostedTasks.h"

#include "processor/Parameters.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using editor_test::EditorHarness;

namespace
{
/** Takes the window's place as the receiver of the processor's announcements of a new table, right
    before the window closes, and counts the announcements delivered. A closed window has let go of the
    processor, which then announces to nobody; one that failed to let go leaves the spy in place, and the
    count shows what would have reached the closed window. */
class AnnouncementsAfterClosing
{
public:
    explicit AnnouncementsAfterClosing (PluginAudioProcessor& processor)
    {
        // Shared: a spy left in the processor may be called after this object has gone.
        processor.onTransferFunctionChanged = [delivered = delivered] { ++*delivered; };
    }

    int count() const { return *delivered; }

private:
    std::shared_ptr<int> delivered = std::make_shared<int> (0);
};
} // namespace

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

    const AnnouncementsAfterClosing spy (harness.processor);
    harness.closeEditor();
    harness.fits.held = false;

    // The fit completes into the processor, and whatever its completion posted has run.
    ASSERT_TRUE (EditorHarness::waitFor ([&harness] { return ! harness.processor.isRefitBusy(); }));
    ASSERT_TRUE (runPostedTasks());
    EXPECT_TRUE (harness.processor.hasRawBins);
    EXPECT_EQ (spy.count(), 0) << "the new table was announced to the closed window";
}

TEST (EditorLifetime, ClosedWhileAPostedCallbackIsPending)
{
    EditorHarness harness;
    ASSERT_TRUE (harness.freezeAndFit());

    // Both post work for the window: the table announcement and the time-window update. The work already
    // on its way meets the window's own guards (the address sanitizer's build sees any that fails).
    harness.processor.writeSmoothedBinsToTransferFunction (harness.processor.rawBins);
    harness.setParameter (params::visualizationMode, 1.0f);

    const AnnouncementsAfterClosing spy (harness.processor);
    harness.closeEditor();

    // A new table after the window has gone.
    harness.processor.writeSmoothedBinsToTransferFunction (harness.processor.rawBins);
    harness.setParameter (params::visualizationMode, 0.0f);

    ASSERT_TRUE (runPostedTasks());
    EXPECT_EQ (spy.count(), 0) << "the new table was announced to the closed window";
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
