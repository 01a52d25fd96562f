#include "EditorScreenChecks.h"
#include "MessageLoop.h"
#include "ScreenLooks.h"
#include "ScreenPixels.h"
#include "WindowWithoutSettings.h"
#include "XInput.h"

#include "ui_core/tokens/DesignTokens.h"
#include "ui_core/widgets/PopupMenuStyle.h"

#include <gtest/gtest.h>

// A user's way through the window, with the pointer driven through the X server (XTest): the events
// reach the window as from a real mouse, and every step is judged on the pixels the server shows.

using dialog_test::find;
using editor_test::EditorHarness;
using namespace editor_screen;

namespace
{
int openMenuWindows()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}

/** The newest open menu window (a submenu, when one is open) and the first one opened. */
juce::Component* topMenuWindow()
{
    return juce::ModalComponentManager::getInstance()->getModalComponent (0);
}

juce::Component* firstMenuWindow()
{
    return juce::ModalComponentManager::getInstance()->getModalComponent (openMenuWindows() - 1);
}

/** The item of an open popup menu window with this text. */
juce::Component* menuItem (juce::Component& menuWindow, const juce::String& text)
{
    for (auto* item : menuWindow.getChildren())
        if (auto* handler = item->getAccessibilityHandler();
            handler != nullptr && handler->getTitle() == text)
            return item;

    return nullptr;
}

/** The popup menu's place in the window's coordinates, where the window shows once it has closed. */
juce::Rectangle<int> areaInWindow (juce::Component& window, juce::Component& menuWindow)
{
    return window.getLocalArea (nullptr, menuWindow.getScreenBounds())
        .getIntersection (window.getLocalBounds());
}

/** The pixels of the plot that show the trace's core colour at three quarters of its strength or more. */
int tracePixels (const juce::Image& image, const ui_core::VisualizerStyle& style)
{
    int lit = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            lit += screen_looks::inkStrength (image.getPixelAt (x, y), style.background, style.coreColour) >
                           0.75f
                       ? 1
                       : 0;

    return lit;
}

class EditorJourney : public WindowWithoutSettings
{
};
} // namespace

TEST_F (EditorJourney, HoverFreezeScatterAndCustomizeColoursThroughTheServersInput)
{
    ASSERT_TRUE (x_input::available());

    EditorHarness harness;
    harness.play (CaptureRing::capacity);
    harness.editor->startTimer (50); // the window as a host shows it, with its own timer running
    auto& editor = *harness.editor;
    auto& plot = harness.part ("plot");
    const auto menuFill = ui_core::makeMenuStyle().backgroundColour;
    const auto plotStyle = harness.part<ui_core::WaveformVisualizer> ("plot").getStyle();

    x_input::moveTo (plot, plot.getLocalBounds().getCentre());
    ASSERT_TRUE (showsEnabledLook (harness, "scaleDisplay", true));
    ASSERT_TRUE (showsPanel (harness, "scaleDisplay", false));

    // Hover: resting on the scale display reveals its knobs.
    x_input::moveTo (harness.part ("scaleDisplay"),
                     harness.part ("scaleDisplay").getLocalBounds().getCentre());
    EXPECT_TRUE (showsPanel (harness, "scaleDisplay", true));

    // Freeze: the panel goes, the displays swap their looks, the fit arrives.
    x_input::clickCentre (harness.part ("freeze"));
    ASSERT_TRUE (EditorHarness::waitFor (
        [&] { return harness.fits.finished == 1 && ! harness.processor.isRefitBusy(); }));
    EXPECT_TRUE (showsPanel (harness, "scaleDisplay", false));
    EXPECT_TRUE (showsEnabledLook (harness, "scaleDisplay", false));
    EXPECT_TRUE (showsEnabledLook (harness, "smoothingDisplay", true));

    // Right-click on the plot, "Display Mode", "Scatter".
    x_input::click (plot, plot.getLocalBounds().getCentre() + juce::Point<int> (-150, -80), 3);
    // The menu opens with the pointer on its first item, whose submenu may open too before this looks.
    ASSERT_TRUE (pumpUntil ([] { return openMenuWindows() >= 1; }));
    auto* menu = firstMenuWindow();
    EXPECT_TRUE (showsFill (*menu, menu->getLocalBounds(), menuFill, 3, true)) << "the menu shows";

    auto* displayMode = menuItem (*menu, "Display Mode");
    ASSERT_NE (displayMode, nullptr);
    // The pointer came to rest on "Grid Strength", whose submenu may have opened; "Display Mode" opens its
    // own.
    x_input::moveTo (*displayMode, displayMode->getLocalBounds().getCentre());
    ASSERT_TRUE (pumpUntil (
        [] { return openMenuWindows() == 2 && menuItem (*topMenuWindow(), "Scatter") != nullptr; }))
        << "the display mode submenu opens on hover";
    auto* submenu = topMenuWindow();
    const auto submenuOpenedAt = juce::Time::getMillisecondCounter();
    EXPECT_TRUE (showsFill (*submenu, submenu->getLocalBounds(), menuFill, 3, true)) << "the submenu shows";

    auto* scatter = menuItem (*submenu, "Scatter");
    ASSERT_NE (scatter, nullptr);
    const auto menuArea = areaInWindow (editor, *menu), submenuArea = areaInWindow (editor, *submenu);
    x_input::moveTo (*scatter, scatter->getLocalBounds().getCentre());

    // A menu takes no click in its first 250 ms (so that the click that opened it chooses nothing); a
    // user's hand is slower than that.
    pumpUntil ([submenuOpenedAt] { return juce::Time::getMillisecondCounter() - submenuOpenedAt > 400; });
    const auto segmentsLit = tracePixels (screen_pixels::grab (plot), plotStyle);
    x_input::clickButton (1);
    // The menu reports its choice after it has closed, in a message of its own.
    ASSERT_TRUE (pumpUntil ([] { return openMenuWindows() == 0; }));
    EXPECT_TRUE (pumpUntil ([&] { return editor.getDisplayModeChoice() == PluginProcessorEditor::scatter; }));
    EXPECT_TRUE (showsFill (editor, menuArea, menuFill, 3, false)) << "the menu has left the screen";
    EXPECT_TRUE (showsFill (editor, submenuArea, menuFill, 3, false)) << "the submenu has left the screen";
    EXPECT_TRUE (screen_pixels::waitUntilShown (
        plot, plot.getLocalBounds(),
        [&] (const juce::Image& image) { return tracePixels (image, plotStyle) > segmentsLit * 3 / 2; }))
        << "a dot on every point of the curve lights about twice the pixels of its simplified line";

    // Hover the logo: its menu opens above it.
    auto& logo = harness.part ("logo");
    x_input::moveTo (logo, logo.getLocalBounds().getCentre());
    ASSERT_TRUE (pumpUntil ([&] { return editor.getLogoMenu() != nullptr; }));
    auto* logoMenu = editor.getLogoMenu();
    EXPECT_TRUE (showsFill (editor, logoMenu->getBounds(), menuFill, 3, true)) << "the logo menu shows";

    // "Customize Colors...": the card covers the middle of the window.
    x_input::clickCentre (logoMenu->getItem (1));
    ASSERT_TRUE (pumpUntil ([&] { return editor.getThemeOverlay() != nullptr; }));
    const auto cardArea = editor.getThemeOverlay()->getCardBounds().reduced (30);
    const auto cardFill = ui_core::palette().background;
    EXPECT_TRUE (showsFill (editor, cardArea, cardFill, 2, true)) << "the colour card shows";

    // "Cancel": the card goes and the window shows through again.
    x_input::clickCentre (find (*editor.getThemeOverlay(), "cancelBtn"));
    ASSERT_TRUE (pumpUntil ([&] { return editor.getThemeOverlay() == nullptr; }));
    EXPECT_TRUE (showsFill (editor, cardArea, cardFill, 2, false)) << "the colour card has left the screen";
    EXPECT_TRUE (showsEnabledLook (harness, "smoothingDisplay", true)) << "still frozen";
}
