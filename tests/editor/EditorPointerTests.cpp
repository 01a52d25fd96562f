/*
 * Drives the editor with simulated pointer events from user_input and checks what the pointer
 * brings about. A right click on the plot opens the visualizer menu, resting on a value display
 * reveals its panel, and the tooltip line follows the pointer. Menus and panels appear on later
 * message-loop turns, so every check waits on a condition with EditorHarness::waitFor rather than
 * reading state right after the event.
 */
#include "EditorHarness.h"

#include <gtest/gtest.h>

using editor_test::EditorHarness;

namespace
{
int openMenus()
{
    // An open popup menu sits in the modal component manager, so this count stays above zero while
    // any menu is up.
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}

void rightClick (juce::Component& target, juce::Point<int> position)
{
    // A press carrying the right-button modifier, then a release at the same point, make one right
    // click.
    user_input::press (target, position, juce::ModifierKeys::rightButtonModifier);
    user_input::release (target, position);
}
} // namespace

TEST (EditorPointer, RightClickOnThePlotOpensTheMenuAndDismissingItChangesNothing)
{
    EditorHarness harness;
    auto& plot = harness.part<ui_core::WaveformVisualizer> ("plot");

    user_input::click (plot, {200, 200});
    EXPECT_EQ (openMenus(), 0) << "a left click opens nothing";

    rightClick (plot, {200, 200});
    ASSERT_TRUE (EditorHarness::waitFor ([] { return openMenus() > 0; }));

    // Closes the menu without choosing an item. The checks below then expect the defaults, Faint
    // and Segments with strength 1.0, to remain.
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (EditorHarness::waitFor ([] { return openMenus() == 0; }));

    EXPECT_EQ (harness.editor->getGridStrengthChoice(), PluginProcessorEditor::faint);
    EXPECT_EQ (harness.editor->getDisplayModeChoice(), PluginProcessorEditor::segments);
    EXPECT_EQ (plot.getGridStrength(), 1.0f);
}

TEST (EditorPointer, RestingOnADisplayRevealsItsPanelUntilThePointerLeavesBoth)
{
    EditorHarness harness;
    auto& display = harness.part<ui_core::ValueDisplay> ("scaleDisplay");
    auto& panel = harness.part ("scalePanel");

    user_input::moveTo (display, display.getLocalBounds().getCentre());
    ASSERT_TRUE (EditorHarness::waitFor ([&panel] { return panel.isVisible(); }));

    // Moving up onto the panel keeps it open through the display's next checks; leaving both closes it.
    int checksOverPanel = 0;
    // Wraps the display's hover check, keeping the original. The wrapper counts the checks that
    // report the panel as hovered, so the test knows the display has looked at least twice while
    // the pointer was over the panel.
    const auto isPanelHovered = display.isPopupHovered;
    display.isPopupHovered = [&]
    {
        const auto hovered = isPanelHovered();
        checksOverPanel += hovered ? 1 : 0;
        return hovered;
    };

    user_input::moveTo (panel, panel.getLocalBounds().getCentre());
    // Stops either after two hovered checks or when the panel closes. The expectation below tells
    // which of the two ended the wait.
    ASSERT_TRUE (EditorHarness::waitFor ([&] { return checksOverPanel >= 2 || ! panel.isVisible(); }));
    EXPECT_TRUE (panel.isVisible());

    // The plot lies outside both the display and its panel, so this move leaves both.
    user_input::moveTo (harness.part ("plot"), {100, 100});
    EXPECT_TRUE (EditorHarness::waitFor ([&panel] { return ! panel.isVisible(); }));
}

TEST (EditorPointer, TheTooltipLineShowsTheTooltipUnderThePointer)
{
    EditorHarness harness;
    auto& freeze = harness.part ("freeze");
    auto& line = harness.part<ui_core::TooltipDisplayPanel> ("tooltipLine");

    user_input::moveTo (freeze, freeze.getLocalBounds().getCentre());
    EXPECT_TRUE (EditorHarness::waitFor (
        [&line] { return line.getCurrentText() == "Capture snapshot of the distortion."; }));
}
