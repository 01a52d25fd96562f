/*
 * Tests for saving a preset: the standalone decisions about asking for the artist name, fixing the
 * extension and asking to replace a file, and PresetSaveFlow itself. The fixture owns a processor
 * whose preset library gives the user folder, a shown window covered by a button that counts any
 * click leaking past an overlay, and a FakeFileChooser handed to the flow at construction.
 * requestSave either opens the artist-name overlay or goes straight to the chooser; the test then
 * answers the chooser and checks the written file, the stored settings and any message overlay.
 * Stored settings and user presets are wiped before and after each test and at the start of each
 * table case, so no case inherits a name or file.
 */
#include "DialogTestSupport.h"
#include "TemporaryFolder.h"
#include "ThemeFixture.h"
#include "UserInput.h"

#include "editor/dialogs/PresetSaveFlow.h"
#include "editor/dialogs/SaveDecision.h"
#include "presets/TransferFunctionLibrary.h"
#include "processor/PluginAudioProcessor.h"
#include "settings/ArtistSettings.h"

#include <optional>

namespace
{
using dialog_test::find;

/** The plug-in window with one control under where the dialog opens, so clicks that leak through show. */
class Window : public juce::Component
{
public:
    Window()
    {
        // The button fills the whole window, so any click that escapes an overlay lands on it and
        // is counted.
        control.onClick = [this] { ++controlClicks; };
        addAndMakeVisible (control);
        setSize (700, 550);
        control.setBounds (getLocalBounds());
    }

    juce::TextButton control{"control beneath"};
    int controlClicks = 0;
};

class PresetSaveFlowTest : public DefaultTheme
{
public: // the table cases below act on the fixture
    void SetUp() override
    {
        DefaultTheme::SetUp();
        // Runs after the theme fixture is set up so every test starts with no stored artist name,
        // no don't-ask flag and an empty user folder.
        clearSettingsAndPresets();
    }

    void TearDown() override
    {
        clearSettingsAndPresets();
        DefaultTheme::TearDown();
    }

    void clearSettingsAndPresets()
    {
        defaultSettingsFolder().getChildFile ("artist-settings.xml").deleteFile();
        // Only files directly inside the user folder are removed; subfolders are left alone.
        for (const auto& file : library.userFolder.findChildFiles (juce::File::findFiles, false))
            file.deleteFile();
    }

    // Null whenever no artist-name dialog is open, which the tests use to tell whether one was
    // shown or has left.
    ArtistNameDialogOverlay* overlay() const { return flow.getArtistNameOverlay(); }

    /** A click on the window beside the dialog. The overlay leaves on the press, so the release goes to
        whatever lies under the pointer then. */
    static void clickBeside (PresetSaveFlowTest& t)
    {
        user_input::press (*t.overlay(), {20, 20});
        // The release goes to the window, not the overlay, at the same spot; the tests then expect
        // the control's click count to stay at zero.
        user_input::release (t.window, {20, 20});
    }
    ArtistNameDialog& dialog() const { return overlay()->getDialog(); }
    ui_core::TextButton& button (const char* name) const
    {
        // find throws std::out_of_range when no such button exists, so a missing button fails the
        // test.
        return find<ui_core::TextButton> (dialog(), name);
    }

    PluginAudioProcessor processor;
    // Declared after the processor, so the processor already exists when this reference is bound.
    TransferFunctionLibrary& library = *processor.presetLibrary;
    Window window;
    // Declared after the window it shows, so the window exists first.
    user_input::TestWindow shown{window};
    // Declared before flow, so it is set to null first and then overwritten by the lambda that
    // runs while flow is being constructed; flow owns the fake, so the pointer stays valid as long
    // as flow does.
    dialog_test::FakeFileChooser* chooser = nullptr;
    PresetSaveFlow flow{window, &library,
                        [this]
                        {
                            auto fake = std::make_unique<dialog_test::FakeFileChooser>();
                            chooser = fake.get();
                            return fake;
                        }()};
};
} // namespace

TEST (SaveDecision, AsksForTheNameOnlyWhileNoneIsStoredAndTheUserHasNotDeclined)
{
    // Only the combination of no stored name and no earlier refusal leads to the question.
    EXPECT_TRUE (saveAsksForArtistName ("", false));
    EXPECT_FALSE (saveAsksForArtistName ("Ada", false));
    EXPECT_FALSE (saveAsksForArtistName ("Ada", true));
    EXPECT_FALSE (saveAsksForArtistName ("", true));
}

TEST (SaveDecision, ThePresetExtensionReplacesAnyOther)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);

    // Only the last extension is replaced ("my.curve.wav" gives "my.curve.tfunc"), a missing one
    // is added, and an existing one matching in another case ("TFUNC") is kept as is.
    for (const auto& [chosen, written] : {std::pair ("curve.txt", "curve.tfunc"),
                                          {"curve", "curve.tfunc"},
                                          {"curve.tfunc", "curve.tfunc"},
                                          {"curve.TFUNC", "curve.TFUNC"},
                                          {"my.curve.wav", "my.curve.tfunc"}})
        EXPECT_EQ (withPresetExtension (folder.getChildFile (chosen), "tfunc"), folder.getChildFile (written))
            << chosen;
}

TEST (SaveDecision, AsksToReplaceOnlyAnExistingFileTheChooserDidNotAskAbout)
{
    const auto folder = uniqueTemporaryFolder ("save-decision");
    const auto user = folder.getChildFile ("user"), factory = folder.getChildFile ("factory");
    ASSERT_TRUE (user.createDirectory());
    ASSERT_TRUE (user.getChildFile ("curve.tfunc").replaceWithText ("old"));
    // An extensionless "curve" file also exists, so in the first case the chosen file itself is
    // present too.
    ASSERT_TRUE (user.getChildFile ("curve").replaceWithText ("old"));

    struct Case
    {
        juce::File chosen, target;
        bool asks;
    };

    // A question is expected only when the target already exists and is not the file the chooser
    // returned: the factory case asks because the target lies in the user folder.
    for (const auto& c :
         {Case{user.getChildFile ("curve"), user.getChildFile ("curve.tfunc"), true},
          Case{user.getChildFile ("curve.txt"), user.getChildFile ("curve.tfunc"), true},
          Case{user.getChildFile ("curve.tfunc"), user.getChildFile ("curve.tfunc"), false},
          Case{user.getChildFile ("new"), user.getChildFile ("new.tfunc"), false},
          Case{factory.getChildFile ("curve.tfunc"), user.getChildFile ("curve.tfunc"), true}})
        EXPECT_EQ (saveAsksToReplace (c.chosen, c.target), c.asks) << c.chosen.getFullPathName();

    // Skipped when an ASSERT above fails, leaving the folder behind.
    folder.deleteRecursively();
}

TEST_F (PresetSaveFlowTest, ASaveAsksForTheNameOnlyWhileNoneIsStoredAndTheUserHasNotDeclined)
{
    struct Case
    {
        const char* storedName;
        bool doNotAskAgain;
        bool dialogShown;
    };

    for (const auto& c : {Case{"", false, true}, Case{"Ada", false, false}, Case{"", true, false}})
    {
        clearSettingsAndPresets();
        if (juce::String (c.storedName).isNotEmpty())
            saveArtistName (c.storedName);
        if (c.doNotAskAgain)
            setDoNotAskAgain();
        // The fixture's chooser is shared by all cases, so its count is reset before each one.
        chooser->requests = 0;

        flow.requestSave();

        EXPECT_EQ (overlay() != nullptr, c.dialogShown) << c.storedName << " " << c.doNotAskAgain;
        // Exactly one of the two happens: either the dialog opens or the chooser is asked once.
        EXPECT_EQ (chooser->requests, c.dialogShown ? 0 : 1) << c.storedName << " " << c.doNotAskAgain;
        flow.dismissArtistNameDialog();
        // Lets the dismissed overlay be deleted before the next case checks for a new one.
        user_input::settle();
    }
}

TEST_F (PresetSaveFlowTest, EveryWayOfClosingTheDialogBeforeASaveLeadsToTheChooser)
{
    struct Case
    {
        const char* name;
        const char* typed;
        std::function<void (PresetSaveFlowTest&)> close;
        const char* storedName;
        bool doNotAskAgain;
    };

    auto click = [] (const char* button)
    { return [button] (PresetSaveFlowTest& t) { user_input::clickCentre (t.button (button)); }; };
    auto key = [] (int keyCode)
    {
        return [keyCode] (PresetSaveFlowTest& t)
        { t.dialog().getNameEditor().keyPressed (juce::KeyPress (keyCode)); };
    };

    // The trailing space in "Ada Lovelace " is stored as typed, and Save with an empty field
    // stores an empty name; every other way out stores nothing, and only Don't Ask Again sets the
    // flag.
    for (const auto& c : std::initializer_list<Case>{
             {"Save with a name", "Ada Lovelace ", click ("saveBtn"), "Ada Lovelace ", false},
             {"Return with a name", "Ada", key (juce::KeyPress::returnKey), "Ada", false},
             {"Save with an empty field", "", click ("saveBtn"), "", false},
             {"Skip", "Ada", click ("skipBtn"), "", false},
             {"Don't Ask Again", "Ada", click ("dnaBtn"), "", true},
             {"Escape", "Ada", key (juce::KeyPress::escapeKey), "", false},
             {"click beside the dialog", "Ada", clickBeside, "", false},
         })
    {
        clearSettingsAndPresets();
        chooser->requests = 0;
        window.controlClicks = 0;

        flow.requestSave();
        ASSERT_NE (overlay(), nullptr) << c.name;
        // The save-time dialog offers Skip and Don't Ask Again and no Cancel, in this child order.
        EXPECT_EQ (dialog_test::visibleChildNames (dialog()),
                   juce::StringArray ("artistNameEditor", "saveBtn", "dnaBtn", "skipBtn"))
            << c.name;

        dialog().getNameEditor().setText (c.typed);
        c.close (*this);
        user_input::settle();

        EXPECT_EQ (overlay(), nullptr) << c.name;
        EXPECT_EQ (window.controlClicks, 0) << c.name;
        EXPECT_EQ (loadArtistName(), c.storedName) << c.name;
        EXPECT_EQ (loadDoNotAskAgain(), c.doNotAskAgain) << c.name;
        ASSERT_EQ (chooser->requests, 1) << c.name;
        EXPECT_EQ (chooser->startFolder, library.userFolder) << c.name;
        EXPECT_EQ (chooser->extension, "tfunc") << c.name;

        // "curve.txt" has its extension replaced, so the preset lands in curve.tfunc, carrying the
        // stored name as its artist (empty when none was stored).
        chooser->answer (library.userFolder.getChildFile ("curve.txt"));
        EXPECT_EQ (dialog_test::presetArtist (library.userFolder.getChildFile ("curve.tfunc")),
                   juce::String (c.storedName))
            << c.name;
        EXPECT_FALSE (library.userFolder.getChildFile ("curve.txt").exists()) << c.name;
    }
}

TEST_F (PresetSaveFlowTest, AfterSkipTheNextSaveAsksAgainAndAfterDontAskAgainItDoesNot)
{
    flow.requestSave();
    // Skip stores nothing, so the next save must ask again; answering nothing cancels the chooser
    // without writing.
    user_input::clickCentre (button ("skipBtn"));
    chooser->answer (std::nullopt);

    flow.requestSave();
    ASSERT_NE (overlay(), nullptr) << "asked again after Skip";
    user_input::clickCentre (button ("dnaBtn"));
    chooser->answer (std::nullopt);
    // The last overlay must be deleted before checking that the third save shows none.
    user_input::settle();

    chooser->requests = 0;
    flow.requestSave();
    EXPECT_EQ (overlay(), nullptr);
    EXPECT_EQ (chooser->requests, 1);
}

TEST_F (PresetSaveFlowTest, OnItsOwnTheDialogShowsTheStoredNameAndNeverLeadsToTheChooser)
{
    saveArtistName ("Ada");

    struct Case
    {
        const char* name;
        const char* typed; // nothing: the field is left as it opened
        std::function<void (PresetSaveFlowTest&)> close;
        const char* storedName;
    };

    for (const auto& c :
         std::initializer_list<Case>{
             {"Cancel", "Grace",
              [] (PresetSaveFlowTest& t) { user_input::clickCentre (t.button ("cancelBtn")); }, "Ada"},
             {"Save with the field cleared", "",
              [] (PresetSaveFlowTest& t) { user_input::clickCentre (t.button ("saveBtn")); }, "Ada"},
             {"Escape", "Grace",
              [] (PresetSaveFlowTest& t)
              { t.dialog().getNameEditor().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); },
              "Ada"},
             {"click beside the dialog", "Grace", clickBeside, "Ada"},
             {"Save with a new name", "Grace",
              [] (PresetSaveFlowTest& t) { user_input::clickCentre (t.button ("saveBtn")); }, "Grace"},
         })
    {
        // With false the dialog is opened on its own, not as a step of a save, so it shows Cancel
        // instead of Skip and Don't Ask Again.
        flow.showArtistNameDialog (false);
        ASSERT_NE (overlay(), nullptr) << c.name;
        EXPECT_EQ (dialog_test::visibleChildNames (dialog()),
                   juce::StringArray ("artistNameEditor", "saveBtn", "cancelBtn"))
            << c.name;
        // The field opens holding the stored name, here "Ada".
        EXPECT_EQ (dialog().getNameEditor().getText(), loadArtistName()) << c.name;

        dialog().getNameEditor().setText (c.typed);
        c.close (*this);
        user_input::settle();

        EXPECT_EQ (overlay(), nullptr) << c.name;
        // Unlike the save-time dialog, saving an empty field keeps the stored "Ada" rather than
        // clearing it; only a new non-empty name replaces it.
        EXPECT_EQ (loadArtistName(), c.storedName) << c.name;
        EXPECT_EQ (chooser->requests, 0) << c.name;
        EXPECT_EQ (window.controlClicks, 0) << c.name;
    }
}

TEST_F (PresetSaveFlowTest, TheDialogCoversTheWindowAndTakesTheFocus)
{
    flow.showArtistNameDialog (false);
    user_input::settle();

    ASSERT_NE (overlay(), nullptr);
    EXPECT_EQ (overlay()->getParentComponent(), &window);
    EXPECT_EQ (overlay()->getBounds(), window.getLocalBounds());
    // The 380 by 175 dialog is centred in the 700 by 550 window: (700 - 380) / 2 = 160 and (550 -
    // 175) / 2 = 187.5, truncated to 187.
    EXPECT_EQ (dialog().getBounds(), juce::Rectangle<int> (160, 187, 380, 175));
    EXPECT_TRUE (dialog().getNameEditor().hasKeyboardFocus (false));
}

TEST_F (PresetSaveFlowTest, ADismissedDialogLeavesAtOnceAndIsDeletedOnceItsHandlerHasReturned)
{
    // The save-time variant, so cancelling it still leads on to the chooser.
    flow.showArtistNameDialog (true);
    juce::Component::SafePointer<juce::Component> closing (overlay());

    dialog().onCancel(); // as the dialog's own Skip button does

    EXPECT_EQ (overlay(), nullptr);
    ASSERT_NE (closing, nullptr);
    // Already removed from the window but not yet deleted, since its own handler may still be on
    // the stack.
    EXPECT_EQ (closing->getParentComponent(), nullptr);

    user_input::settle();
    EXPECT_EQ (closing, nullptr);
    EXPECT_EQ (chooser->requests, 1);
}

TEST_F (PresetSaveFlowTest, OpeningTheDialogAgainReplacesTheOpenOne)
{
    flow.showArtistNameDialog (false);
    auto* first = overlay();
    flow.showArtistNameDialog (true);
    user_input::settle();

    EXPECT_NE (overlay(), first);
    // The new overlay is the topmost child, and the old one has been removed rather than stacked
    // beneath it.
    EXPECT_EQ (window.getIndexOfChildComponent (overlay()), window.getNumChildComponents() - 1);
    EXPECT_EQ (window.getNumChildComponents(), 2); // the control and one dialog
}

TEST_F (PresetSaveFlowTest, ACancelledChooserWritesNothing)
{
    saveArtistName ("Ada");
    flow.requestSave();
    // Answering with nothing writes no file, even with a name stored so the dialog was skipped.
    chooser->answer (std::nullopt);

    EXPECT_TRUE (library.userFolder.findChildFiles (juce::File::findFiles, false).isEmpty());
}

TEST_F (PresetSaveFlowTest, AChoiceThatArrivesAfterTheWindowHasClosedWritesNothing)
{
    // A stored name makes requestSave go straight to the chooser, with no dialog in between.
    saveArtistName ("Ada");
    auto closingWindow = std::make_unique<juce::Component>();
    auto fake = std::make_unique<dialog_test::FakeFileChooser>();
    auto& closingChooser = *fake;
    PresetSaveFlow closingFlow (*closingWindow, &library, std::move (fake));

    closingFlow.requestSave();
    // The window is destroyed while the chooser is still open, so the answer below arrives for a
    // window that no longer exists.
    closingWindow.reset();
    closingChooser.answer (library.userFolder.getChildFile ("late.tfunc"));

    EXPECT_FALSE (library.userFolder.getChildFile ("late.tfunc").exists());
}

TEST_F (PresetSaveFlowTest, WithoutALibraryASaveDoesNothing)
{
    auto fake = std::make_unique<dialog_test::FakeFileChooser>();
    auto& idleChooser = *fake;
    PresetSaveFlow withoutLibrary (window, nullptr, std::move (fake));

    withoutLibrary.requestSave();
    // Neither entry point opens a dialog or the chooser when the flow has no library.
    withoutLibrary.runSaveDialog();

    EXPECT_EQ (withoutLibrary.getArtistNameOverlay(), nullptr);
    EXPECT_EQ (idleChooser.requests, 0);
}

TEST_F (PresetSaveFlowTest, AFileTheChooserDidNotAskAboutIsReplacedOnlyWhenTheUserSaysSo)
{
    saveArtistName ("Ada");
    const auto existing = library.userFolder.getChildFile ("curve.tfunc");
    // Ten bytes, exactly the length of "old preset", so the comparison covers the whole text.
    const juce::MemoryBlock oldBytes ("old preset", 10);

    auto click = [] (const char* button)
    {
        return [button] (PresetSaveFlowTest& t)
        { user_input::clickCentre (find (t.flow.getMessageOverlay()->getDialog(), button)); };
    };

    struct Case
    {
        const char* name;
        const char* typed;
        // A null entry marks the case where the chooser picked curve.tfunc itself: it is
        // overwritten with no further question.
        std::function<void (PresetSaveFlowTest&)> answer; // null: no question is expected
        bool replaced;
    };

    for (const auto& c :
         std::initializer_list<Case>{
             {"Replace", "curve", click ("confirmBtn"), true},
             {"Cancel", "curve", click ("declineBtn"), false},
             {"Escape", "curve.txt",
              [] (PresetSaveFlowTest& t) {
                  t.flow.getMessageOverlay()->getDialog().keyPressed (
                      juce::KeyPress (juce::KeyPress::escapeKey));
              },
              false},
             {"a click beside the question", "curve",
              [] (PresetSaveFlowTest& t)
              {
                  user_input::press (*t.flow.getMessageOverlay(), {20, 20});
                  user_input::release (t.window, {20, 20});
              },
              false},
             {"the very file the chooser asked about", "curve.tfunc", nullptr, true},
         })
    {
        SCOPED_TRACE (c.name);
        // Each case starts with the old bytes in curve.tfunc, since a previous case may have
        // replaced them.
        ASSERT_TRUE (existing.replaceWithData (oldBytes.getData(), oldBytes.getSize()));
        window.controlClicks = 0;

        flow.requestSave();
        // "curve" and "curve.txt" both map to the existing curve.tfunc but differ from it, so the
        // replace question opens.
        chooser->answer (library.userFolder.getChildFile (c.typed));

        if (c.answer != nullptr)
        {
            ASSERT_NE (flow.getMessageOverlay(), nullptr);
            auto& question = flow.getMessageOverlay()->getDialog();
            EXPECT_EQ (question.getTitleText(), "Replace Preset?");
            EXPECT_TRUE (question.getMessage().contains ("\"curve.tfunc\"")) << question.getMessage();
            EXPECT_EQ (dialog_test::visibleChildNames (question),
                       juce::StringArray ("declineBtn", "confirmBtn"));
            EXPECT_TRUE (question.hasKeyboardFocus (true));

            juce::MemoryBlock meanwhile;
            existing.loadFileAsData (meanwhile);
            // The write waits for the answer: until then the file still holds exactly the old
            // bytes.
            EXPECT_TRUE (meanwhile == oldBytes) << "nothing is written while the question is open";

            c.answer (*this);
            user_input::settle();
        }

        EXPECT_EQ (flow.getMessageOverlay(), nullptr);
        EXPECT_EQ (window.controlClicks, 0);

        juce::MemoryBlock now;
        existing.loadFileAsData (now);
        EXPECT_EQ (now != oldBytes, c.replaced);
        // A replaced file differs from the old bytes and also reads back as a valid preset with an
        // artist.
        EXPECT_EQ (dialog_test::presetArtist (existing).has_value(), c.replaced);
        // The chosen names "curve" and "curve.txt" never become files of their own; curve.tfunc is
        // the only file.
        EXPECT_EQ (library.userFolder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1)
            << "nothing else";
    }
}

TEST_F (PresetSaveFlowTest, ACurveStillBeingFittedWhenTheFileIsChosenIsNotWrittenAndTheWindowSaysWhy)
{
    saveArtistName ("Ada");
    bool ready = false;
    // The flow asks this hook at the moment the file is chosen, not when the save starts.
    flow.isCurveReady = [&ready] { return ready; };

    flow.requestSave();
    chooser->answer (library.userFolder.getChildFile ("curve"));

    ASSERT_NE (flow.getMessageOverlay(), nullptr);
    auto& message = flow.getMessageOverlay()->getDialog();
    EXPECT_EQ (message.getTitleText(), "Preset Not Saved");
    // The message names the target with its replaced extension, and no file is written.
    EXPECT_TRUE (message.getMessage().contains ("\"curve.tfunc\" was not written")) << message.getMessage();
    EXPECT_EQ (library.userFolder.getNumberOfChildFiles (juce::File::findFiles, "*"), 0);

    user_input::clickCentre (find (message, "declineBtn"));
    user_input::settle();
    EXPECT_EQ (flow.getMessageOverlay(), nullptr);

    ready = true; // the fit has reached the table: the same save writes it
    flow.requestSave();
    chooser->answer (library.userFolder.getChildFile ("curve"));
    EXPECT_EQ (flow.getMessageOverlay(), nullptr);
    EXPECT_TRUE (library.userFolder.getChildFile ("curve.tfunc").existsAsFile());
}
