#include "EditorScreenChecks.h"
#include "WindowWithoutSettings.h"

#include "processor/Parameters.h"
#include "ui_core/tokens/DesignTokens.h"

#include <gtest/gtest.h>

// The window's states as the X server shows them: each change is made through the window's own path (a
// click, a hover), the message loop runs, and the pixels read back from the server must show it. A part
// that does not repaint by itself keeps its old pixels and fails here.

using dialog_test::find;
using editor_test::EditorHarness;
using namespace editor_screen;

namespace
{
void pointAtPlot (EditorHarness& harness)
{
    auto& plot = harness.part ("plot");
    user_input::moveTo (plot, plot.getLocalBounds().getCentre());
}

void clickButton (EditorHarness& harness, const char* id)
{
    user_input::clickCentre (harness.part (id));
}

bool freezeByClick (EditorHarness& harness)
{
    const auto fitsBefore = harness.fits.finished.load();
    clickButton (harness, "freeze");
    return EditorHarness::waitFor (
        [&harness, fitsBefore]
        { return harness.fits.finished > fitsBefore && ! harness.processor.isRefitBusy(); });
}

class EditorScreen : public WindowWithoutSettings
{
};
} // namespace

TEST_F (EditorScreen, FreezeAndPlaySwapTheDisplaysEnabledLook)
{
    EditorHarness harness;
    harness.play (CaptureRing::capacity);
    pointAtPlot (harness);

    EXPECT_TRUE (showsEnabledLook (harness, "scaleDisplay", true));
    EXPECT_TRUE (showsEnabledLook (harness, "smoothingDisplay", false));

    // The server's first exposure of a new window can arrive late and repaint it all once; the second round
    // shows what the window repaints by itself.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round + 1));
        ASSERT_TRUE (freezeByClick (harness));
        EXPECT_TRUE (showsEnabledLook (harness, "scaleDisplay", false)) << "the gains act only on live data";
        EXPECT_TRUE (showsEnabledLook (harness, "smoothingDisplay", true)) << "smoothing acts on the fit";

        clickButton (harness, "play");
        ASSERT_FALSE (harness.editor->isFrozen());
        EXPECT_TRUE (showsEnabledLook (harness, "scaleDisplay", true));
        EXPECT_TRUE (showsEnabledLook (harness, "smoothingDisplay", false));
    }
}

TEST_F (EditorScreen, TimeModeParameterEnablesTheTimeWindowBoxOnScreen)
{
    EditorHarness harness;
    pointAtPlot (harness);
    EXPECT_TRUE (showsEnabledLook (harness, "timeWindowBox", false));

    for (int round = 0; round < 2; ++round) // see FreezeAndPlaySwapTheDisplaysEnabledLook
    {
        SCOPED_TRACE ("round " + juce::String (round + 1));
        harness.setParameter (params::visualizationMode, 1.0f); // as a host's automation would
        EXPECT_TRUE (showsEnabledLook (harness, "timeWindowBox", true));
        harness.setParameter (params::visualizationMode, 0.0f);
        EXPECT_TRUE (showsEnabledLook (harness, "timeWindowBox", false));
    }
}

TEST_F (EditorScreen, HoveringADisplayShowsItsPanelAndLeavingRemovesIt)
{
    struct Case
    {
        const char* display;
        bool frozen;
    };

    for (const auto& c : {Case{"scaleDisplay", false}, Case{"smoothingDisplay", true}})
    {
        SCOPED_TRACE (c.display);
        EditorHarness harness;
        harness.play (CaptureRing::capacity);
        pointAtPlot (harness);

        if (c.frozen)
        {
            ASSERT_TRUE (freezeByClick (harness));
        }

        pointAtPlot (harness);
        EXPECT_TRUE (showsPanel (harness, c.display, false));

        auto& display = harness.part (c.display);
        user_input::moveTo (display, display.getLocalBounds().getCentre());
        EXPECT_TRUE (showsPanel (harness, c.display, true));

        pointAtPlot (harness);
        EXPECT_TRUE (showsPanel (harness, c.display, false));
    }
}

namespace
{
/** The window with the theme overlay: opened from the logo menu, its hue dragged as a user drags it. */
struct ThemeSession
{
    explicit ThemeSession (EditorHarness& h)
        : harness (h)
    {
    }

    PluginProcessorEditor& editor() { return *harness.editor; }

    void open()
    {
        pointAtPlot (harness);
        auto& logo = harness.part ("logo");
        user_input::moveTo (logo, logo.getLocalBounds().getCentre());
        ASSERT_NE (editor().getLogoMenu(), nullptr);
        user_input::clickCentre (editor().getLogoMenu()->getItem (1)); // "Customize Colors..."
        user_input::settle();
        ASSERT_NE (editor().getThemeOverlay(), nullptr);
        cardArea = editor().getThemeOverlay()->getCardBounds().reduced (30);
    }

    void dragPrimaryHue()
    {
        auto& hue = find<juce::Slider> (*editor().getThemeOverlay(), "primaryHueSlider");
        const juce::Point<int> start (4 + (hue.getWidth() - 8) / 4, hue.getHeight() / 2);
        const juce::Point<int> end (4 + 3 * (hue.getWidth() - 8) / 4, hue.getHeight() / 2);
        user_input::press (hue, start);
        user_input::dragTo (hue, end);
        user_input::release (hue, end);
    }

    void click (const char* buttonName)
    {
        user_input::clickCentre (find (*editor().getThemeOverlay(), buttonName));
        user_input::settle();
    }

    /** The card covers its area (its own fill almost everywhere), or the window shows through. */
    bool showsCard (bool shown)
    {
        return showsFill (editor(), cardArea, ui_core::palette().background, 2, shown);
    }

    EditorHarness& harness;
    juce::Rectangle<int> cardArea;
};
} // namespace

TEST_F (EditorScreen, ThemePreviewShowsAtOnceCancelPutsTheOldColoursBackOkKeepsTheNew)
{
    struct Case
    {
        const char* button;
        bool keepsNewColours;
    };

    // A value display and a combo box of the streaming window: both draw their values in the theme's
    // highlight.
    const char* const valuesInTheHighlight[] = {"scaleDisplay", "modeBox"};

    for (const auto& c : {Case{"cancelBtn", false}, Case{"okBtn", true}})
    {
        SCOPED_TRACE (c.button);
        ui_core::ThemeSettings::get().set (ui_core::ThemeSettings::Values{});
        EditorHarness harness;
        harness.play (CaptureRing::capacity);
        harness.tick(); // the sidechain is connected: no warning over the plot
        ThemeSession session (harness);
        const auto oldHighlight = ui_core::palette().highlight;

        ASSERT_NO_FATAL_FAILURE (session.open());
        EXPECT_TRUE (session.showsCard (true));

        session.dragPrimaryHue();
        const auto newHighlight = ui_core::palette().highlight;
        ASSERT_NE (newHighlight, oldHighlight);
        for (const auto* part : valuesInTheHighlight)
            EXPECT_TRUE (showsValueIn (harness, part, newHighlight, oldHighlight))
                << part << ": the window previews the colours";

        session.click (c.button);
        ASSERT_EQ (session.editor().getThemeOverlay(), nullptr);
        EXPECT_TRUE (session.showsCard (false));

        const auto shown = c.keepsNewColours ? newHighlight : oldHighlight;
        const auto gone = c.keepsNewColours ? oldHighlight : newHighlight;
        for (const auto* part : valuesInTheHighlight)
            EXPECT_TRUE (showsValueIn (harness, part, shown, gone)) << part;
    }
}
