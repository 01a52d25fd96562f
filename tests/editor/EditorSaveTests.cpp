#include "EditorHarness.h"
#include "WindowWithoutSettings.h"

#include "presets/TransferFunctionLibrary.h"
#include "settings/ArtistSettings.h"

// Saving from the window: the save button and Ctrl+S while frozen, and the artist name from the logo menu.

using dialog_test::find;
using editor_test::EditorHarness;

namespace
{
class EditorSaveTest : public WindowWithoutSettings
{
public: // the table cases below act on the fixture
    ArtistNameDialog& dialog() { return harness->editor->getArtistNameOverlay()->getDialog(); }
    void click (const char* button) { user_input::clickCentre (find (dialog(), button)); }

    /** Moves the pointer onto the logo and chooses one of the menu's items. */
    void chooseFromLogoMenu (int item)
    {
        user_input::moveTo (harness->part ("plot"), {100, 100});
        auto& logo = harness->part ("logo");
        user_input::moveTo (logo, logo.getLocalBounds().getCentre());
        ASSERT_NE (harness->editor->getLogoMenu(), nullptr);
        user_input::clickCentre (harness->editor->getLogoMenu()->getItem (item));
        user_input::settle();
    }

    std::unique_ptr<EditorHarness> harness = std::make_unique<EditorHarness>();
    const juce::File presetFolder = harness->processor.presetLibrary->userFolder;
};
} // namespace

TEST_F (EditorSaveTest, SaveButtonAndCtrlSAskForTheNameOnlyWhenNeededThenSaveWhereTheUserChose)
{
    ASSERT_TRUE (harness->freezeAndFit());

    struct Case
    {
        const char* name;
        const char* storedName;
        bool doNotAskAgain;
        std::function<void (EditorSaveTest&)> closeDialog; // null: no dialog is expected
        const char* writtenArtist;
    };

    const auto typeAndReturn = [] (EditorSaveTest& t)
    {
        t.dialog().getNameEditor().setText ("Ada");
        t.dialog().getNameEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    };

    for (const auto& c :
         std::initializer_list<Case>{
             {"nothing stored, a name typed", "", false, typeAndReturn, "Ada"},
             {"nothing stored, skipped", "", false, [] (EditorSaveTest& t) { t.click ("skipBtn"); }, ""},
             {"nothing stored, never again", "", false, [] (EditorSaveTest& t) { t.click ("dnaBtn"); }, ""},
             {"a name stored", "Grace", false, nullptr, "Grace"},
             {"declined for good", "", true, nullptr, ""},
         })
    {
        for (const bool byKey : {false, true})
        {
            SCOPED_TRACE (juce::String (c.name) + (byKey ? ", Ctrl+S" : ", save button"));
            forgetSettingsAndPresets();
            if (juce::String (c.storedName).isNotEmpty())
                saveArtistName (c.storedName);
            if (c.doNotAskAgain)
                setDoNotAskAgain();
            harness->chooser->requests = 0;

            if (byKey)
                EXPECT_TRUE (harness->editor->keyPressed (
                    juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 's'), harness->editor.get()));
            else
                user_input::clickCentre (harness->part ("saveTransferFunction"));

            if (c.closeDialog != nullptr)
            {
                ASSERT_NE (harness->editor->getArtistNameOverlay(), nullptr);
                EXPECT_EQ (dialog_test::visibleChildNames (dialog()),
                           juce::StringArray ("artistNameEditor", "saveBtn", "dnaBtn", "skipBtn"));
                EXPECT_EQ (harness->chooser->requests, 0) << "the chooser waits for the dialog";
                c.closeDialog (*this);
                user_input::settle();
            }

            EXPECT_EQ (harness->editor->getArtistNameOverlay(), nullptr);
            ASSERT_EQ (harness->chooser->requests, 1);
            EXPECT_EQ (harness->chooser->startFolder, presetFolder);

            harness->chooser->answer (presetFolder.getChildFile ("curve.txt"));
            EXPECT_EQ (dialog_test::presetArtist (presetFolder.getChildFile ("curve.tfunc")),
                       juce::String (c.writtenArtist));
            EXPECT_FALSE (presetFolder.getChildFile ("curve.txt").exists());
        }
    }
}

TEST_F (EditorSaveTest, WhileStreamingNeitherTheSaveButtonNorCtrlSAsks)
{
    user_input::clickCentre (harness->part ("saveTransferFunction"));
    harness->editor->keyPressed (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 's'),
                                 harness->editor.get());
    user_input::settle();

    EXPECT_EQ (harness->editor->getArtistNameOverlay(), nullptr);
    EXPECT_EQ (harness->chooser->requests, 0);
}

TEST_F (EditorSaveTest, FromTheLogoMenuTheDialogOffersSaveAndCancelAndNeverTheChooser)
{
    saveArtistName ("Grace");

    struct Case
    {
        const char* name;
        const char* typed;
        const char* button;
        const char* storedName;
    };

    for (const auto& c : {Case{"Cancel", "Ada", "cancelBtn", "Grace"}, Case{"Save", "Ada", "saveBtn", "Ada"},
                          Case{"Save with the field cleared", "", "saveBtn", "Ada"}})
    {
        SCOPED_TRACE (c.name);
        chooseFromLogoMenu (0);

        EXPECT_EQ (harness->editor->getLogoMenu(), nullptr) << "the menu closes before its item acts";
        ASSERT_NE (harness->editor->getArtistNameOverlay(), nullptr);
        EXPECT_EQ (dialog_test::visibleChildNames (dialog()),
                   juce::StringArray ("artistNameEditor", "saveBtn", "cancelBtn"));
        EXPECT_EQ (dialog().getNameEditor().getText(), loadArtistName()) << "opens with the stored name";

        dialog().getNameEditor().setText (c.typed);
        click (c.button);
        user_input::settle();

        EXPECT_EQ (harness->editor->getArtistNameOverlay(), nullptr);
        EXPECT_EQ (loadArtistName(), c.storedName);
        EXPECT_EQ (harness->chooser->requests, 0);
    }
}

TEST_F (EditorSaveTest, ClosingTheWindowWithTheDialogOpenTakesTheDialogAlong)
{
    ASSERT_TRUE (harness->freezeAndFit());
    harness->editor->requestSave();
    juce::Component::SafePointer<juce::Component> overlay (harness->editor->getArtistNameOverlay());
    ASSERT_NE (overlay, nullptr);

    harness->closeEditor();
    user_input::settle();

    EXPECT_EQ (overlay, nullptr);
}
