#include "EditorHarness.h"
#include "WindowWithoutSettings.h"
#include "LocalHttpServer.h"
#include "PostedTasks.h"
#include "ThreadsNamed.h"

#include "editor/EditorStyles.h"
#include "settings/ThemeSettingsFile.h"
#include "update/BackgroundRequest.h"

// The logo menu as the window hosts it: opening on hover, closing when the pointer leaves, and its three
// items (the artist name is with the save tests).

using dialog_test::find;
using editor_test::EditorHarness;

namespace
{
enum LogoMenuItem
{
    artistName,
    customizeColors,
    checkForUpdates
};

class LogoMenuTest : public WindowWithoutSettings
{
public: // the table cases below act on the fixture
    PluginProcessorEditor& editor() { return *harness->editor; }

    void pointAtLogo()
    {
        auto& logo = harness->part ("logo");
        user_input::moveTo (logo, logo.getLocalBounds().getCentre());
    }

    /** The event the window gets when the pointer enters the logo. */
    juce::MouseEvent enteringLogo()
    {
        auto& logo = harness->part ("logo");
        const auto centre = logo.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        return {juce::Desktop::getInstance().getMainMouseSource(),
                centre,
                {},
                juce::MouseInputSource::defaultPressure,
                juce::MouseInputSource::defaultOrientation,
                juce::MouseInputSource::defaultRotation,
                juce::MouseInputSource::defaultTiltX,
                juce::MouseInputSource::defaultTiltY,
                &logo,
                &logo,
                now,
                centre,
                now,
                0,
                false};
    }

    void pointAtPlot() { user_input::moveTo (harness->part ("plot"), {300, 200}); }

    void choose (LogoMenuItem item)
    {
        pointAtPlot();
        pointAtLogo();
        ASSERT_NE (editor().getLogoMenu(), nullptr);
        user_input::clickCentre (editor().getLogoMenu()->getItem (item));
        user_input::settle();
    }

    /** Drags the primary hue slider of the open theme overlay to 3/4 of its track, as a user would. */
    void dragPrimaryHue()
    {
        auto& hue = find<juce::Slider> (*editor().getThemeOverlay(), "primaryHueSlider");
        const juce::Point<int> start (4 + (hue.getWidth() - 8) / 4, hue.getHeight() / 2);
        const juce::Point<int> end (4 + 3 * (hue.getWidth() - 8) / 4, hue.getHeight() / 2);
        user_input::press (hue, start);
        user_input::dragTo (hue, end);
        user_input::release (hue, end);
    }

    /** Two looks of the window that follow the theme: the accent of the play button and the plot. */
    auto windowLooks()
    {
        return std::pair (harness->part<ui_core::IconButton> ("play").getStyle(),
                          harness->part<ui_core::WaveformVisualizer> ("plot").getStyle());
    }

    std::unique_ptr<EditorHarness> harness;
};

/** Records what JUCE logs; it logs when a thread had to be killed because it did not stop in time. */
struct LogRecorder : juce::Logger
{
    LogRecorder() { juce::Logger::setCurrentLogger (this); }
    ~LogRecorder() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};
} // namespace

TEST_F (LogoMenuTest, OpensAboveTheLogoOnHoverAndClosesOnTheNextTickOnceThePointerLeftBoth)
{
    harness = std::make_unique<EditorHarness>();
    pointAtPlot();
    EXPECT_EQ (editor().getLogoMenu(), nullptr);

    pointAtLogo();
    auto* menu = editor().getLogoMenu();
    ASSERT_NE (menu, nullptr);
    const auto logo = harness->boundsOf ("logo");
    EXPECT_EQ (menu->getBounds(), juce::Rectangle<int> (logo.getX(), logo.getY() - 84, 170, 84));
    EXPECT_TRUE (menu->isVisible());
    EXPECT_TRUE (menu->isAlwaysOnTop());

    // Moving up onto the menu keeps it; the tick after the pointer has left both closes it.
    user_input::moveTo (menu->getItem (customizeColors), {20, 10});
    harness->tick();
    EXPECT_EQ (editor().getLogoMenu(), menu);

    pointAtPlot();
    harness->tick();
    EXPECT_EQ (editor().getLogoMenu(), nullptr);
    EXPECT_EQ (editor().getIndexOfChildComponent (menu), -1);
}

TEST_F (LogoMenuTest, WhileTheThemeOverlayIsOpenHoveringTheLogoOpensNothing)
{
    harness = std::make_unique<EditorHarness>();
    choose (customizeColors);

    ASSERT_NE (editor().getThemeOverlay(), nullptr);
    EXPECT_EQ (editor().getLogoMenu(), nullptr);
    EXPECT_EQ (editor().getThemeOverlay()->getBounds(), editor().getLocalBounds());

    pointAtLogo();
    user_input::settle();
    EXPECT_EQ (editor().getLogoMenu(), nullptr);

    // The overlay keeps the pointer from the logo; the window also refuses an entry that gets through.
    editor().mouseEnter (enteringLogo());
    EXPECT_EQ (editor().getLogoMenu(), nullptr);

    editor().setSize (900, 600);
    EXPECT_EQ (editor().getThemeOverlay()->getBounds(), editor().getLocalBounds()) << "follows the window";
}

TEST_F (LogoMenuTest, ColoursFollowTheOverlayCancelRestoresThemAndOkStoresAllSix)
{
    struct Case
    {
        const char* button;
        bool keepsNewColours;
    };

    for (const auto& c : {Case{"cancelBtn", false}, Case{"okBtn", true}})
    {
        SCOPED_TRACE (c.button);
        forgetSettingsAndPresets();
        saveThemeSettings ({0.2f, 0.4f, 1.2f, 0.8f, true, 0.5f});
        juce::MemoryBlock storedBytes;
        ASSERT_TRUE (themeFile().loadFileAsData (storedBytes));

        harness = std::make_unique<EditorHarness>();
        const auto opened = ui_core::ThemeSettings::get().values();
        const auto openedLooks = windowLooks();
        choose (customizeColors);

        dragPrimaryHue();
        const auto chosen = ui_core::ThemeSettings::get().values();
        ASSERT_NE (chosen, opened);
        EXPECT_NE (windowLooks(), openedLooks) << "the window previews the colours";
        EXPECT_EQ (windowLooks(),
                   std::pair (editor_styles::makeTransportButtonStyle(), ui_core::makeVisualizerStyle()));

        user_input::clickCentre (find (*editor().getThemeOverlay(), c.button));
        user_input::settle();

        EXPECT_EQ (editor().getThemeOverlay(), nullptr);
        EXPECT_EQ (ui_core::ThemeSettings::get().values(), c.keepsNewColours ? chosen : opened);
        EXPECT_EQ (windowLooks(),
                   std::pair (editor_styles::makeTransportButtonStyle(), ui_core::makeVisualizerStyle()));

        juce::MemoryBlock bytesNow;
        ASSERT_TRUE (themeFile().loadFileAsData (bytesNow));

        if (c.keepsNewColours)
        {
            EXPECT_EQ (loadThemeSettings(), chosen);
            const auto xml = juce::parseXML (themeFile());
            ASSERT_NE (xml, nullptr);
            for (auto* key : {"primaryHue", "secondaryHue", "primarySaturationScale",
                              "secondarySaturationScale", "glowEnabled", "glowIntensity"})
                EXPECT_NE (xml->getChildByAttribute ("name", key), nullptr) << key;

            // Reopening shows the stored colours.
            choose (customizeColors);
            EXPECT_FLOAT_EQ (
                (float) find<juce::Slider> (*editor().getThemeOverlay(), "primaryHueSlider").getValue(),
                chosen.primaryHue);
        }
        else
        {
            EXPECT_EQ (bytesNow, storedBytes) << "Cancel writes nothing";
        }

        harness.reset();
    }
}

TEST_F (LogoMenuTest, CheckForUpdatesShowsCheckingThenTheServersAnswer)
{
    LocalHttpServer server (
        {200, R"({"version": "1.2.0", "changes": ["Faster ODR fit.", "Sharper glow."]})", true});
    harness = std::make_unique<EditorHarness> (true, server.address());
    choose (checkForUpdates);

    auto* overlay = editor().getUpdateOverlay();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (editor().getLogoMenu(), nullptr);
    EXPECT_EQ (overlay->getBounds(), editor().getLocalBounds());
    auto& dialog = overlay->getDialog();
    EXPECT_EQ (dialog.getTitleText(), "Update Check");
    EXPECT_EQ (dialog.getMessage(), "Checking for updates...");
    EXPECT_EQ (dialog_test::visibleChildNames (dialog), juce::StringArray ("closeBtn"));

    server.release();
    ASSERT_TRUE (EditorHarness::waitFor ([&dialog] { return dialog.getTitleText() != "Update Check"; }));
    EXPECT_EQ (dialog.getTitleText(), "Update Available");
    EXPECT_EQ (dialog.getMessage(), "A new version is available: v1.2.0\nYou have: v1.1.3");
    EXPECT_EQ (dialog.getChanges(), juce::StringArray ("Faster ODR fit.", "Sharper glow."));
    EXPECT_EQ (dialog_test::visibleChildNames (dialog), juce::StringArray ("closeBtn"));

    editor().setSize (900, 600);
    EXPECT_EQ (overlay->getBounds(), editor().getLocalBounds()) << "follows the window";

    user_input::clickCentre (find (dialog, "closeBtn"));
    EXPECT_EQ (editor().getUpdateOverlay(), nullptr);
}

TEST_F (LogoMenuTest, NothingIsSentToTheServerUntilCheckForUpdatesIsChosen)
{
    LocalHttpServer server ({200, R"({"version": "1.1.3"})"});
    harness = std::make_unique<EditorHarness> (true, server.address());
    harness->tick();

    // Hovering the logo opens the menu and leaving closes it: both were handled, and sent nothing.
    pointAtPlot();
    pointAtLogo();
    ASSERT_NE (editor().getLogoMenu(), nullptr);
    harness->tick();
    pointAtPlot();
    harness->tick();
    ASSERT_EQ (editor().getLogoMenu(), nullptr);
    EXPECT_EQ (server.requestCount(), 0);

    choose (checkForUpdates);
    ASSERT_NE (editor().getUpdateOverlay(), nullptr);
    auto& dialog = editor().getUpdateOverlay()->getDialog();
    ASSERT_TRUE (EditorHarness::waitFor ([&dialog] { return dialog.getTitleText() != "Update Check"; }));
    EXPECT_EQ (dialog.getTitleText(), "You're Up to Date");

    // A request sent earlier, on opening or hovering, would have arrived before this one was answered.
    EXPECT_EQ (server.requestCount(), 1) << "only the chosen check asked the server";
}

TEST_F (LogoMenuTest, ClosingTheWindowDuringASlowCheckStopsItInTimeAndDropsTheAnswer)
{
    LocalHttpServer server ({200, R"({"version": "1.2.0"})", true});
    harness = std::make_unique<EditorHarness> (true, server.address());
    editor().checkForUpdates();
    ASSERT_TRUE (server.waitForRequest (20000));

    {
        LogRecorder log;
        harness->closeEditor();
        EXPECT_TRUE (log.messages.isEmpty()) << log.messages.joinIntoString ("\n");
    }

    // The host opens the window again; the late answer of the closed one's check must reach neither.
    harness->editor = std::make_unique<PluginProcessorEditor> (
        harness->processor, std::make_unique<dialog_test::FakeFileChooser>(), server.address());

    EXPECT_TRUE (waitUntilNoThreadNamed ("UpdateRequest", BackgroundRequest::maxStopDelayMs))
        << "the request went on after the window closed";
    server.release();                   // the answer now finds nobody reading
    ASSERT_TRUE (settleUpdateChecks()); // anything posted for it has run

    EXPECT_EQ (editor().getUpdateOverlay(), nullptr);
    EXPECT_EQ (server.requestCount(), 1) << "the new window asked nothing";
}
