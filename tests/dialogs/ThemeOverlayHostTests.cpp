/*
 * Tests that ThemeOverlayHost opens its overlay over the whole window, previews each slider change
 * in the shared ThemeSettings and reports it through the refresh callback. Cancel, or a press
 * outside the card, puts the earlier values back and writes nothing, while OK keeps the values and
 * stores them in theme-settings.xml. The fixture's members are built in declaration order: the
 * temporary folders, then the window, then the host that refers to it, and last the TestWindow
 * that sizes the window to 700x550 and shows it so simulated input reaches the overlay.
 */
#include "DialogTestSupport.h"
#include "TemporaryFolder.h"
#include "ThemeFixture.h"
#include "UserInput.h"

#include "editor/dialogs/ThemeOverlayHost.h"
#include "settings/ThemeSettingsFile.h"

namespace
{
using dialog_test::find;

class ThemeOverlayHostTest : public DefaultTheme
{
protected:
    void TearDown() override
    {
        // Removes the whole temporary tree, including any theme file that OK wrote into the
        // Vantorel folder.
        root.deleteRecursively();
        DefaultTheme::TearDown();
    }

    // Both lookups dereference getThemeOverlay(), so they may only be used while the overlay is
    // open.
    juce::Slider& slider (const char* name) { return find<juce::Slider> (*host.getThemeOverlay(), name); }
    ui_core::TextButton& button (const char* name)
    {
        return find<ui_core::TextButton> (*host.getThemeOverlay(), name);
    }

    /** Drags the primary hue slider to 3/4 of its track, as a user would. */
    void dragPrimaryHue()
    {
        auto& hue = slider ("primaryHueSlider");
        // For a 208-pixel-wide slider, (208 - 8) / 4 = 50, so the press starts at x 54 and the
        // drag ends at 4 + 150 = 154, both at mid-height.
        const juce::Point<int> start (4 + (hue.getWidth() - 8) / 4, hue.getHeight() / 2);
        const juce::Point<int> end (4 + 3 * (hue.getWidth() - 8) / 4, hue.getHeight() / 2);
        user_input::press (hue, start);
        user_input::dragTo (hue, end);
        user_input::release (hue, end);
    }

    juce::File themeFile() const { return folder.getChildFile ("theme-settings.xml"); }

    const juce::File root = uniqueTemporaryFolder ("quenmark-theme-host");
    const juce::File folder = root.getChildFile ("Vantorel");
    juce::Component window;
    int refreshes = 0;
    // The host gets the window to cover, a callback that counts preview refreshes, and the folder
    // that themeFile() and loadThemeSettings read back.
    ThemeOverlayHost host{window, [this] { ++refreshes; }, folder};
    user_input::TestWindow shown{[this]() -> juce::Component&
                                 {
                                     window.setSize (700, 550);
                                     return window;
                                 }()};
};
} // namespace

TEST_F (ThemeOverlayHostTest, OpensOverTheWholeWindowShowingTheCurrentTheme)
{
    ui_core::ThemeSettings::get().set (0.3f, 0.6f, 1.5f, 0.5f, false, 0.2f);
    host.showThemeOverlay();

    auto* overlay = host.getThemeOverlay();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getBounds(), window.getLocalBounds());
    EXPECT_TRUE (overlay->isAlwaysOnTop());
    EXPECT_FLOAT_EQ ((float) slider ("primaryHueSlider").getValue(), 0.3f);
    EXPECT_FLOAT_EQ ((float) slider ("secondarySaturationSlider").getValue(), 0.5f);
}

TEST_F (ThemeOverlayHostTest, PreviewsEveryChangeAndCancelRestoresWithoutWriting)
{
    const auto before = ui_core::ThemeSettings::get().values();
    host.showThemeOverlay();

    dragPrimaryHue();
    EXPECT_GT (refreshes, 0);
    EXPECT_NE (ui_core::ThemeSettings::get().values(), before) << "the theme follows the slider";

    user_input::clickCentre (button ("cancelBtn"));

    EXPECT_EQ (ui_core::ThemeSettings::get().values(), before);
    EXPECT_EQ (host.getThemeOverlay(), nullptr);
    EXPECT_FALSE (themeFile().exists());
}

TEST_F (ThemeOverlayHostTest, AClickBesideTheCardCancels)
{
    const auto before = ui_core::ThemeSettings::get().values();
    host.showThemeOverlay();
    dragPrimaryHue();

    // The press lands at (5, 5), a corner of the overlay outside the card.
    user_input::press (*host.getThemeOverlay(), {5, 5});
    user_input::release (window, {5, 5});

    EXPECT_EQ (ui_core::ThemeSettings::get().values(), before);
    EXPECT_EQ (host.getThemeOverlay(), nullptr);
    EXPECT_FALSE (themeFile().exists());
}

TEST_F (ThemeOverlayHostTest, OkKeepsAndStoresAllSixValuesAndReopeningShowsThem)
{
    host.showThemeOverlay();
    dragPrimaryHue();
    const auto chosen = ui_core::ThemeSettings::get().values();

    user_input::clickCentre (button ("okBtn"));
    user_input::settle();

    EXPECT_EQ (host.getThemeOverlay(), nullptr);
    EXPECT_EQ (ui_core::ThemeSettings::get().values(), chosen);
    EXPECT_EQ (loadThemeSettings (folder), chosen);

    const auto xml = juce::parseXML (themeFile());
    ASSERT_NE (xml, nullptr);
    // One child element for each of the six stored values.
    EXPECT_EQ (xml->getNumChildElements(), 6);

    host.showThemeOverlay();
    EXPECT_FLOAT_EQ ((float) slider ("primaryHueSlider").getValue(), chosen.primaryHue);
}
