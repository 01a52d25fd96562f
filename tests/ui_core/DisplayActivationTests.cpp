/*
 * Checks that a ScaleDisplay turns active when the mouse enters it, stays active while the stubbed
 * popup reports hover or busy, and turns inactive only when neither holds. Each test gets a fresh
 * fixture that counts the activation callbacks and shows the display in a test window.
 */
#include "DisplayParameters.h"
#include "WidgetTestSupport.h"
#include "ui_core/displays/ScaleDisplay.h"

#include <gtest/gtest.h>

using namespace ui_core;
using namespace widget_test;

namespace
{
struct DisplayActivation : public testing::Test
{
    // The hooks write to the fixture's counters and read popupHovered, so a test steers the
    // display's popup check by setting that flag rather than by moving over a real panel.
    DisplayActivation()
    {
        display.onActivate = [this] { ++activations; };
        display.onDeactivate = [this] { ++deactivations; };
        display.isPopupHovered = [this] { return popupHovered; };
        window.show (display, {20, 20, 120, 40});
    }

    // The pointer really moves and the loop is pumped, so the display sees that position before
    // the test calls its mouse handlers directly.
    void moveMouseTo (juce::Point<int> screenPosition)
    {
        juce::Desktop::setMousePosition (screenPosition);
        TestWindow::pump (30);
    }

    ~DisplayActivation() override { parkPointer(); }

    ParameterHost host{displayParameterLayout()};
    TestWindow window;
    ScaleDisplay display{host.state, "scaleX", "scaleY"};
    int activations = 0, deactivations = 0;
    bool popupHovered = false;
};
} // namespace

TEST_F (DisplayActivation, HoverActivatesAndLeavingBothDisplayAndPanelDeactivates)
{
    moveMouseTo (display.getScreenBounds().getCentre());
    display.mouseEnter (mouseAt (display, {60.0f, 20.0f}));
    EXPECT_TRUE (display.isActive());
    EXPECT_EQ (activations, 1);

    // The mouse moves on to the revealed panel: the display stays active.
    popupHovered = true;
    moveMouseTo (window.getScreenBounds().getBottomRight() + juce::Point<int> (50, 50));
    display.mouseExit (mouseAt (display, {60.0f, 60.0f}));
    // checkActivation is called by hand after each flag change; the counts show one deactivation
    // and no second activation.
    display.checkActivation();
    EXPECT_TRUE (display.isActive());

    popupHovered = false;
    display.checkActivation();
    EXPECT_FALSE (display.isActive());
    EXPECT_EQ (deactivations, 1);
    EXPECT_EQ (activations, 1);

    // A knob of the panel still being dragged keeps it active too.
    bool busy = true;
    display.isPopupBusy = [&] { return busy; };
    display.checkActivation();
    EXPECT_TRUE (display.isActive());
    busy = false;
    display.checkActivation();
    EXPECT_FALSE (display.isActive());
}

TEST_F (DisplayActivation, DisabledDisplayIgnoresTheMouse)
{
    display.setEnabled (false);
    moveMouseTo (display.getScreenBounds().getCentre());
    display.mouseEnter (mouseAt (display, {60.0f, 20.0f}));
    EXPECT_FALSE (display.isActive());
    EXPECT_EQ (activations, 0);
}
