/*
 * Checks, through component flags rather than pixels, that the editor's controls follow the
 * streaming and frozen states. It also covers panels revealed by their displays, the time-window
 * box following the visualization-mode parameter, and when the sidechain warning shows. Each test
 * builds its own EditorHarness and drives it by clicks, parameter changes and direct activation
 * calls.
 */
#include "EditorHarness.h"

#include "processor/Parameters.h"

#include <gtest/gtest.h>

using editor_test::EditorHarness;

namespace
{
// One row per control id: whether it is enabled and visible while streaming and while frozen.
struct ControlState
{
    const char* id;
    bool enabledStreaming, visibleStreaming;
    bool enabledFrozen, visibleFrozen;
};

// Streaming adjusts what is shown live; frozen adjusts how the snapshot is fitted and allows saving.
const ControlState freezeTable[] = {
    {"play", false, true, true, true},
    {"freeze", true, true, false, true},
    {"saveTransferFunction", false, true, true, true},
    {"smoothingDisplay", false, true, true, true},
    {"scaleDisplay", true, true, false, true},
    {"xLagBox", true, true, false, true},
    {"yLagBox", true, true, false, true},
    {"algorithmBox", true, false, true, true},
    {"captureLengthBox", true, false, true, true},
    {"modeBox", true, true, true, false},
    {"timeWindowBox", false, true, false, false}, // enabled only in time mode
    {"logo", true, true, true, true},
};

// Picks the frozen or streaming pair of columns for every row and compares both flags.
void expectControls (EditorHarness& harness, bool frozen)
{
    for (const auto& c : freezeTable)
    {
        // Names the control and state, so a failure points at its table row.
        SCOPED_TRACE (juce::String (c.id) + (frozen ? " frozen" : " streaming"));
        const auto& part = harness.part (c.id);
        EXPECT_EQ (part.isEnabled(), frozen ? c.enabledFrozen : c.enabledStreaming);
        EXPECT_EQ (part.isVisible(), frozen ? c.visibleFrozen : c.visibleStreaming);
    }
}
} // namespace

TEST (EditorFreezeState, ControlsFollowStreamingAndFrozen)
{
    EditorHarness harness;
    harness.play (CaptureRing::capacity);

    expectControls (harness, false);

    // Asserted so that the frozen rows are never checked against an editor that did not freeze.
    ASSERT_TRUE (harness.freezeAndFit()); // saving waits for the fit
    ASSERT_TRUE (harness.editor->isFrozen());
    expectControls (harness, true);

    // Play returns to streaming, so the streaming columns must hold again.
    harness.click ("play");
    ASSERT_FALSE (harness.editor->isFrozen());
    expectControls (harness, false);
}

TEST (EditorFreezeState, FreezingHidesAnOpenScalePanelAndStreamingTheSmoothingPanel)
{
    EditorHarness harness;
    harness.play (CaptureRing::capacity);

    auto& scaleDisplay = harness.part<ui_core::ScaleDisplay> ("scaleDisplay");
    // Activated directly rather than by hover, so the panel's visibility can be read at once.
    scaleDisplay.onActivate();
    ASSERT_TRUE (harness.part ("scalePanel").isVisible());

    harness.click ("freeze");
    // The scale display is disabled while frozen (see freezeTable), and freezing also hides its
    // open panel.
    EXPECT_FALSE (harness.part ("scalePanel").isVisible());

    // A disabled display reveals nothing.
    scaleDisplay.onActivate();
    EXPECT_FALSE (harness.part ("scalePanel").isVisible());

    // The smoothing display is enabled only while frozen, so it can reveal its panel now.
    harness.part<ui_core::SmoothingDisplay> ("smoothingDisplay").onActivate();
    ASSERT_TRUE (harness.part ("smoothingPanel").isVisible());

    harness.click ("play");
    // Streaming disables the smoothing display, and its panel goes with it.
    EXPECT_FALSE (harness.part ("smoothingPanel").isVisible());
}

TEST (EditorFreezeState, RevealedPanelsStandOnTheirDisplays)
{
    EditorHarness harness;
    harness.part<ui_core::ScaleDisplay> ("scaleDisplay").onActivate();

    const auto display = harness.boundsOf ("scaleDisplay");
    // The panel is 100 high and ends at the display's top. A display at y = 300 gives a panel from
    // y = 200 to y = 300.
    EXPECT_EQ (harness.boundsOf ("scalePanel"), display.withY (display.getY() - 100).withHeight (100));
    // Always on top, so the panel draws over neighbouring components.
    EXPECT_TRUE (harness.part ("scalePanel").isAlwaysOnTop());

    harness.part<ui_core::ScaleDisplay> ("scaleDisplay").onDeactivate();
    EXPECT_FALSE (harness.part ("scalePanel").isVisible());
}

TEST (EditorFreezeState, TimeWindowBoxIsEnabledOnlyInTimeMode)
{
    EditorHarness harness;
    auto& timeWindow = harness.part ("timeWindowBox");
    EXPECT_FALSE (timeWindow.isEnabled());

    // The change is posted to the message thread, like every listener call.
    harness.setParameter (params::visualizationMode, 1.0f);
    // Polled because the enable arrives later, on the message thread.
    EXPECT_TRUE (EditorHarness::waitFor ([&timeWindow] { return timeWindow.isEnabled(); }));

    harness.setParameter (params::visualizationMode, 0.0f);
    EXPECT_TRUE (EditorHarness::waitFor ([&timeWindow] { return ! timeWindow.isEnabled(); }));
}

TEST (SidechainWarning, ShownOnlyWhileStreamingTheTransferPlotWithoutSidechain)
{
    struct Case
    {
        bool sidechainConnected, frozen, timeMode, shown;
    };
    // Only the second case (no sidechain, streaming, transfer plot) shows the warning. Each other
    // case changes one of those three conditions, or connects the sidechain in time mode.
    const Case cases[] = {
        {true, false, false, false}, {false, false, false, true}, {false, true, false, false},
        {false, false, true, false}, {true, false, true, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("sidechain ") + (c.sidechainConnected ? "on" : "off") +
                      (c.frozen ? ", frozen" : ", streaming") + (c.timeMode ? ", time" : ", tfunc"));
        // The harness's argument sets whether the sidechain is connected.
        EditorHarness harness (c.sidechainConnected);
        harness.play (CaptureRing::capacity);

        if (c.timeMode)
            harness.setParameter (params::visualizationMode, 1.0f);

        if (c.frozen)
            harness.click ("freeze");

        // Visibility is read after a tick, as in GoesWhenTheSidechainArrives, where the warning
        // first appears on a tick.
        harness.tick();
        EXPECT_EQ (harness.part ("sidechainWarning").isVisible(), c.shown);

        // Time mode disables nothing; it only enables the time-window box.
        if (c.timeMode)
        {
            EXPECT_TRUE (harness.part ("timeWindowBox").isEnabled());
            EXPECT_TRUE (harness.part ("scaleDisplay").isEnabled());
        }
    }
}

TEST (SidechainWarning, GoesWhenTheSidechainArrives)
{
    EditorHarness harness;
    harness.tick(); // nothing processed yet: no sidechain seen
    ASSERT_TRUE (harness.part ("sidechainWarning").isVisible());

    // Processing audio is what lets the editor see the sidechain, so the next tick clears the
    // warning.
    harness.play (512);
    harness.tick();
    EXPECT_FALSE (harness.part ("sidechainWarning").isVisible());
}
