/*
 * Tests the artist-name dialog through its overlay: its size, texts and styles, the button layout
 * for each button set and width, centring in the overlay, the painted card, which action each
 * click or key reports, that it changes nothing without handlers, and where focus goes. Helpers
 * build each user action as a function on the fixture, so a table case can name a click or a key
 * press. recordActions turns each callback into a string in `actions` for comparison.
 */
#include "DialogTestSupport.h"
#include "ThemeFixture.h"
#include "UserInput.h"

#include "editor/dialogs/ArtistNameDialog.h"
#include "settings/ArtistSettings.h"
#include "ui_core/tokens/DesignTokens.h"

#include <functional>
#include <vector>

namespace
{
using dialog_test::find;
using Rect = juce::Rectangle<int>;

class ArtistNameDialogTest : public DefaultTheme
{
public: // the table cases below act on the fixture
    ArtistNameDialog& dialog = overlay.getDialog();

    // Buttons are looked up by component name; the names are those checked in the first test.
    ui_core::TextButton& button (const char* name) { return find<ui_core::TextButton> (dialog, name); }

    using Action = std::function<void (ArtistNameDialogTest&)>;

    /** A user's click on the named button. */
    static Action clickOn (const char* name)
    {
        return [name] (ArtistNameDialogTest& t) { user_input::clickCentre (t.button (name)); };
    }

    /** A key pressed in the name field. */
    static Action press (juce::KeyPress key)
    {
        // Calls the editor's keyPressed directly, so the key reaches the field whatever has focus.
        return [key] (ArtistNameDialogTest& t) { t.dialog.getNameEditor().keyPressed (key); };
    }

    /** A click on the overlay beside the dialog. */
    static Action clickBeside()
    {
        // At the 700 by 550 overlay size used by the clicking tests, (5, 5) lies in the overlay's
        // corner, outside the centred dialog.
        return [] (ArtistNameDialogTest& t) { user_input::click (t.overlay, {5, 5}); };
    }

    /** Records which action ran, and with which name. */
    void recordActions()
    {
        // Each callback appends one entry, so an action that fires twice, or fires two callbacks,
        // shows up as extra entries.
        dialog.onSave = [this] (const juce::String& name) { actions.add ("save:" + name); };
        dialog.onCancel = [this] { actions.add ("cancel"); };
        dialog.onDontAskAgain = [this] { actions.add ("dontAskAgain"); };
    }

    ArtistNameDialogOverlay overlay;
    juce::StringArray actions;
};
} // namespace

TEST_F (ArtistNameDialogTest, HasItsSizeTextsAndNamedParts)
{
    EXPECT_EQ (dialog.getWidth(), 380);
    EXPECT_EQ (dialog.getHeight(), 175);
    EXPECT_EQ (dialog.getNameEditor().getName(), "artistNameEditor");

    // Every button is checked for its text and for the one shared dialog button style.
    for (const auto& [name, text] : {std::pair ("saveBtn", "Save"),
                                     {"cancelBtn", "Cancel"},
                                     {"dnaBtn", "Don't Ask Again"},
                                     {"skipBtn", "Skip"}})
    {
        EXPECT_EQ (button (name).getText(), text) << name;
        EXPECT_EQ (button (name).getStyle(), ui_core::makeDialogButtonStyle()) << name;
    }

    EXPECT_EQ (dialog.getNameEditor().getStyle(), ui_core::makeTextEditorStyle());
}

TEST_F (ArtistNameDialogTest, LaysOutTheFieldAndEachButtonSetFromTheRight)
{
    struct Case
    {
        const char* name;
        bool fromSave;
        int width;
        std::vector<std::pair<const char*, Rect>> expected; // visible parts only
    };

    // Rectangles are x, y, width, height. At 380 wide, Save ends at 286 + 70 = 356, the 24-pixel
    // right margin, with a 4-pixel gap to each button on its left. At 200 wide, the field is 200 -
    // 48 = 152, and Don't Ask Again keeps only 28 - 24 = 4 pixels down to the left margin.
    for (const auto& c : std::initializer_list<Case>{
             {"before a save",
              true,
              380,
              {{"artistNameEditor", {24, 87, 332, 28}},
               {"saveBtn", {286, 123, 70, 28}},
               {"skipBtn", {212, 123, 70, 28}},
               {"dnaBtn", {68, 123, 140, 28}}}},
             {"on its own",
              false,
              380,
              {{"artistNameEditor", {24, 87, 332, 28}},
               {"saveBtn", {286, 123, 70, 28}},
               {"cancelBtn", {202, 123, 80, 28}}}},
             {"too narrow: each button gets what is left",
              true,
              200,
              {{"artistNameEditor", {24, 87, 152, 28}},
               {"saveBtn", {106, 123, 70, 28}},
               {"skipBtn", {32, 123, 70, 28}},
               {"dnaBtn", {24, 123, 4, 28}}}},
         })
    {
        dialog.setSize (c.width, 175);
        dialog.showButtonsForSave (c.fromSave);

        juce::StringArray expectedVisible;
        for (const auto& [name, bounds] : c.expected)
        {
            expectedVisible.add (name);
            EXPECT_EQ (find (dialog, name).getBounds(), bounds) << c.name << ": " << name;
        }

        // Comparing sorted name lists also proves that no other part is visible, such as cancelBtn
        // in the save set.
        auto visible = dialog_test::visibleChildNames (dialog);
        visible.sort (false);
        expectedVisible.sort (false);
        EXPECT_EQ (visible, expectedVisible) << c.name;
    }
}

TEST_F (ArtistNameDialogTest, OverlayCentresTheDialogAtItsSize)
{
    // (700 - 380) / 2 = 160 and (550 - 175) / 2 = 187.5, which lands at 187.
    overlay.setSize (700, 550);
    EXPECT_EQ (dialog.getBounds(), Rect (160, 187, 380, 175));

    // Sized to 0 by 0, the dialog is given 340 by 200 by the overlay and centred at (700 - 340) /
    // 2 = 180 and (551 - 200) / 2 = 175.5, which lands at 175.
    dialog.setSize (0, 0);
    overlay.setSize (700, 551);
    EXPECT_EQ (dialog.getBounds(), Rect (180, 175, 340, 200));
}

TEST_F (ArtistNameDialogTest, PaintsACardWithTitleAndMessage)
{
    dialog.setSize (380, 175);
    const auto image = user_input::render (dialog);
    const auto& colours = ui_core::palette();

    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "rounded corner";
    EXPECT_EQ (image.getPixelAt (190, 0), colours.divider) << "outline";
    EXPECT_EQ (image.getPixelAt (12, 60), colours.background) << "fill beside the content";

    // Each text row shows its colour (anti-aliasing blends most pixels of small text into the fill).
    auto rowHasColour = [&] (int top, int bottom, juce::Colour colour)
    {
        // Scans only columns 24 to 355, the content width in the layout test, and accepts a pixel
        // within 15 of the colour in each channel.
        for (int y = top; y < bottom; ++y)
            for (int x = 24; x < 356; ++x)
                if (const auto p = image.getPixelAt (x, y);
                    std::abs (p.getRed() - colour.getRed()) < 16 &&
                    std::abs (p.getGreen() - colour.getGreen()) < 16 &&
                    std::abs (p.getBlue() - colour.getBlue()) < 16)
                    return true;
        return false;
    };
    // The title rows 24 to 43 and the message rows 52 to 79 both lie above the name field at y 87.
    EXPECT_TRUE (rowHasColour (24, 44, colours.text)) << "title";
    EXPECT_TRUE (rowHasColour (52, 80, colours.textMuted)) << "message";
}

TEST_F (ArtistNameDialogTest, ButtonsAndKeysRunTheirActions)
{
    struct Case
    {
        const char* name;
        bool fromSave;
        Action act;
        const char* expected; // empty: nothing runs
    };

    const auto ctrl = juce::ModifierKeys::ctrlModifier, shift = juce::ModifierKeys::shiftModifier;

    // A modified Return or Escape, and a click on the card itself, must report nothing; only plain
    // keys, buttons and a click on the overlay act.
    const std::initializer_list<Case> cases{
        {"Save", true, clickOn ("saveBtn"), "save:Ada"},
        {"Skip", true, clickOn ("skipBtn"), "cancel"},
        {"Don't Ask Again", true, clickOn ("dnaBtn"), "dontAskAgain"},
        {"Cancel", false, clickOn ("cancelBtn"), "cancel"},
        {"Save on its own", false, clickOn ("saveBtn"), "save:Ada"},
        {"Return", true, press (juce::KeyPress (juce::KeyPress::returnKey)), "save:Ada"},
        {"Escape", false, press (juce::KeyPress (juce::KeyPress::escapeKey)), "cancel"},
        {"Ctrl+Return", true, press (juce::KeyPress (juce::KeyPress::returnKey, ctrl, 0)), ""},
        {"Shift+Escape", true, press (juce::KeyPress (juce::KeyPress::escapeKey, shift, 0)), ""},
        {"click beside the dialog", true, clickBeside(), "cancel"},
        {"click on the card between its parts", true,
         [] (ArtistNameDialogTest& t) {
             // (10, 60) is inside the card, in its left margin beside the message rows, where no
             // child sits.
             user_input::click (t.dialog, {10, 60});
         },
         ""},
    };

    overlay.setSize (700, 550);
    user_input::TestWindow window (overlay);

    for (const auto& c : cases)
    {
        dialog.showButtonsForSave (c.fromSave);
        dialog.setArtistName ("Ada");
        // Clearing after the handlers are set means each case compares only the entries its own
        // action added.
        recordActions();
        actions.clear();

        c.act (*this);

        // The expected text is one entry, so exactly one action must have run; an empty text
        // expects none.
        EXPECT_EQ (actions,
                   juce::String (c.expected).isEmpty() ? juce::StringArray() : juce::StringArray (c.expected))
            << c.name;
    }
}

TEST_F (ArtistNameDialogTest, WithoutActionsEveryChoiceLeavesTheDialogAndTheSettingsAsTheyWere)
{
    // The dialog only reports a choice; with nobody to report to, it neither closes itself, nor forgets
    // what was typed, nor stores anything: storing and closing are its owner's.
    struct Case
    {
        const char* name;
        bool fromSave;
        Action act;
    };

    const std::initializer_list<Case> cases{
        {"Save", false, clickOn ("saveBtn")},
        {"Cancel", false, clickOn ("cancelBtn")},
        {"Return", false, press (juce::KeyPress (juce::KeyPress::returnKey))},
        {"Escape", false, press (juce::KeyPress (juce::KeyPress::escapeKey))},
        {"click beside the dialog", false, clickBeside()},
        {"Save before a save", true, clickOn ("saveBtn")},
        {"Skip", true, clickOn ("skipBtn")},
        {"Don't Ask Again", true, clickOn ("dnaBtn")},
    };

    // With the settings file gone, any stored name or don't-ask flag found later could only come
    // from the dialog.
    openArtistSettings()->getFile().deleteFile(); // nothing stored yet
    const juce::String typed ("Ada");

    overlay.setSize (700, 550);
    user_input::TestWindow window (overlay);

    for (const auto& c : cases)
    {
        dialog.showButtonsForSave (c.fromSave);
        dialog.setArtistName (typed);
        // Comparing the visible parts before and after shows that the dialog did not switch its
        // button set or hide itself on its own.
        const auto buttonsBefore = dialog_test::visibleChildNames (dialog);

        c.act (*this);
        user_input::settle();

        EXPECT_TRUE (dialog.isShowing()) << c.name;
        EXPECT_EQ (dialog_test::visibleChildNames (dialog), buttonsBefore) << c.name;
        EXPECT_EQ (dialog.getNameEditor().getText(), typed) << c.name;
        // The stored name and the don't-ask flag must both still read as nothing stored.
        EXPECT_EQ (loadArtistName(), juce::String()) << c.name;
        EXPECT_FALSE (loadDoNotAskAgain()) << c.name;
    }
}

TEST_F (ArtistNameDialogTest, FocusGoesOnToTheNameField)
{
    overlay.setSize (700, 550);
    user_input::TestWindow window (overlay);

    // Focus is given to the dialog; with false, hasKeyboardFocus checks the editor itself and not
    // its children.
    dialog.grabKeyboardFocus();
    user_input::settle();

    EXPECT_TRUE (dialog.getNameEditor().hasKeyboardFocus (false));
}
