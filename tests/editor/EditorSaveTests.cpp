/*
 * Tests saving the fitted transfer function from the editor. EditorSaveTest holds an EditorHarness
 * and the preset library's user folder. Its tests set the stored artist name and the do-not-ask
 * flag, start a save by button or Ctrl+S, close the artist-name dialog, answer the harness's file
 * chooser and read the written preset back. The readiness test ties the save button and its
 * tooltip to whether the newest fit has reached the transfer table. EditorSaveJourney adds input
 * through the X server and checks grabbed screen pixels, so a state counts only once it is drawn.
 * The write-failure journey lowers the process file-size limit around the chooser answer to make
 * writing fail.
 */
#include "EditorHarness.h"
#include "MessageLoop.h"
#include "ScreenPixels.h"
#include "WindowWithoutSettings.h"
#include "XInput.h"

#include "editor/dialogs/SaveDecision.h"
#include "estimation/Smoothing.h"
#include "presets/TransferFunctionLibrary.h"
#include "processor/Parameters.h"
#include "settings/ArtistSettings.h"
#include "ui_core/tokens/DesignTokens.h"

#include <signal.h>
#include <sys/resource.h>

// Saving from the window: the save button and Ctrl+S while frozen, and the artist name from the logo menu.
// The journeys at the end are driven through the X server and judged by the pixels it shows.

using dialog_test::find;
using editor_test::EditorHarness;

namespace
{
class EditorSaveTest : public WindowWithoutSettings
{
public: // the table cases below act on the fixture
    // Valid only while the artist-name overlay is open. Callers assert the overlay is non-null
    // before using it.
    ArtistNameDialog& dialog() { return harness->editor->getArtistNameOverlay()->getDialog(); }
    void click (const char* button) { user_input::clickCentre (find (dialog(), button)); }

    /** Moves the pointer onto the logo and chooses one of the menu's items. */
    void chooseFromLogoMenu (int item)
    {
        // Moving onto the plot first makes the move onto the logo a fresh entry, even when an
        // earlier case left the pointer on the logo.
        user_input::moveTo (harness->part ("plot"), {100, 100});
        auto& logo = harness->part ("logo");
        user_input::moveTo (logo, logo.getLocalBounds().getCentre());
        ASSERT_NE (harness->editor->getLogoMenu(), nullptr);
        // The logo menu must exist once the pointer rests on the logo. Item 0 opens the
        // artist-name dialog.
        user_input::clickCentre (harness->editor->getLogoMenu()->getItem (item));
        user_input::settle();
    }

    std::unique_ptr<EditorHarness> harness = std::make_unique<EditorHarness>();
    // Initialised from harness, so it must stay declared after harness: members are built in
    // declaration order.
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
            // Each pass starts from empty settings and an empty preset folder, so no name, flag or
            // file carries over from the pass before.
            forgetSettingsAndPresets();
            if (juce::String (c.storedName).isNotEmpty())
                saveArtistName (c.storedName);
            if (c.doNotAskAgain)
                setDoNotAskAgain();
            // Reset so the check for exactly one request below covers this pass alone.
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
                // The chooser is asked only after the dialog closes, whichever way it is closed.
                EXPECT_EQ (harness->chooser->requests, 0) << "the chooser waits for the dialog";
                c.closeDialog (*this);
                user_input::settle();
            }

            EXPECT_EQ (harness->editor->getArtistNameOverlay(), nullptr);
            ASSERT_EQ (harness->chooser->requests, 1);
            EXPECT_EQ (harness->chooser->startFolder, presetFolder);

            // Answering with a .txt name must write curve.tfunc, replacing the extension, and
            // leave no curve.txt behind. Skipping and "never again" both write an empty artist.
            harness->chooser->answer (presetFolder.getChildFile ("curve.txt"));
            EXPECT_EQ (dialog_test::presetArtist (presetFolder.getChildFile ("curve.tfunc")),
                       juce::String (c.writtenArtist));
            EXPECT_FALSE (presetFolder.getChildFile ("curve.txt").exists());
        }
    }
}

TEST_F (EditorSaveTest, WhileStreamingNeitherTheSaveButtonNorCtrlSAsks)
{
    // No freeze was made, so the editor is still streaming and saving is off.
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

    // The cases run in order on one stored name: Cancel keeps Grace and Save stores Ada. Saving an
    // empty field then leaves Ada stored.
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

TEST_F (EditorSaveTest, EveryChangeOfTheFrozenCurveHoldsSavingBackUntilTheNewCurveIsInTheTable)
{
    using Readiness = PluginProcessorEditor::SaveReadiness;
    ASSERT_TRUE (harness->freezeAndFit());
    auto& knob = harness->part<ui_panels::SmoothingControlsPanel> ("smoothingPanel").getKnob();
    auto& save = harness->part<ui_core::IconButton> ("saveTransferFunction");

    struct Case
    {
        const char* name;
        std::function<void (EditorHarness&)> change; // made with the fit held
        int smoothing; // the curve that ends in the table is the fit's smoothed again with this, or as fitted
        Readiness readiness;
    };

    constexpr int asFitted = -1; // the stand-in fit delivers its raw curve as the smoothed one
    // Builds a change that sets a parameter, so that the frozen snapshot is fitted again with the
    // new setting.
    const auto refitWith = [] (const char* id, float value)
    { return [id, value] (EditorHarness& h) { h.setParameter (id, value); }; };

    for (const auto& c :
         std::initializer_list<Case>{
             {"another algorithm", refitWith (params::captureAlgorithm, 0.0f), asFitted, Readiness::ready},
             {"another capture length", refitWith (params::captureLength, 0.0f), asFitted, Readiness::ready},
             {"the smoothing moved",
              [&] (EditorHarness&) { knob.setValue (30.0, juce::sendNotificationSync); }, 30,
              Readiness::ready},
             {"the smoothing moved while a fit runs",
              [&] (EditorHarness& h)
              {
                  // The first case left the algorithm at 0.0, so 1.0 is a real change. The wait
                  // below succeeds only once the held fit has started and not finished.
                  h.setParameter (params::captureAlgorithm, 1.0f);
                  h.tick();
                  ASSERT_TRUE (EditorHarness::waitFor ([&] { return h.fits.started > h.fits.finished; }));
                  knob.setValue (40.0, juce::sendNotificationSync);
                  // Past the pause the old curve is re-smoothed while the fit still runs.
                  const auto movedAt = juce::Time::getMillisecondCounter();
                  // waitFor here only times the wait: it ticks on each check and ends 150 ms after
                  // the knob moved, and its result is ignored.
                  EditorHarness::waitFor (
                      [&]
                      {
                          h.tick();
                          return juce::Time::getMillisecondCounter() - movedAt > 150;
                      });
              },
              40, Readiness::ready},
             {"a new freeze on a silent sidechain, the settings unchanged",
              [] (EditorHarness& h)
              {
                  h.click ("play");
                  h.playWithSilentSidechain (CaptureRing::capacity);
                  h.click ("freeze");
              },
              40, Readiness::noFit},
             {"a fit that fails",
              [] (EditorHarness& h)
              {
                  // Captures the held flag by reference, so this fit blocks until the test
                  // releases it and then returns an empty FitResult.
                  h.processor.fitFunction = [&held = h.fits.held] (auto&, auto&, int, Estimator)
                  {
                      while (held.load())
                          juce::Thread::sleep (1);
                      return FitResult{}; // no valid curve
                  };
                  h.setParameter (params::captureAlgorithm, 0.0f);
              },
              40, Readiness::noFit},
         })
    {
        SCOPED_TRACE (c.name);
        // Held before each change so the waitingForFit state can be seen before any fit ends.
        harness->fits.held = true;
        c.change (*harness);
        harness->tick();

        EXPECT_EQ (harness->editor->getSaveReadiness(), Readiness::waitingForFit);
        EXPECT_FALSE (save.isEnabled());
        EXPECT_EQ (save.getTooltip(), "Save: waiting for the fit...");

        // Releasing the fit and ticking until readiness leaves waitingForFit gives the finished or
        // failed fit time to land.
        harness->fits.held = false;
        ASSERT_TRUE (EditorHarness::waitFor (
            [&]
            {
                harness->tick();
                return harness->editor->getSaveReadiness() != Readiness::waitingForFit;
            }));

        harness->tick(); // a fit that fails announces nothing: the next tick shows it
        EXPECT_EQ (harness->editor->getSaveReadiness(), c.readiness);
        EXPECT_EQ (save.isEnabled(), c.readiness == Readiness::ready);
        EXPECT_EQ (save.getTooltip().startsWith ("Save: no curve"), c.readiness == Readiness::noFit);

        // The expected table is rawBins as fitted, or smoothed again with the case's value. The
        // noFit cases expect the 40-smoothed curve left by earlier cases, because a failed fit
        // leaves the table alone.
        const auto expected = c.smoothing == asFitted ? harness->processor.rawBins
                                                      : smoothBins (harness->processor.rawBins, c.smoothing);
        // Samples three indices spread across the table rather than every entry.
        for (size_t i : {size_t{0}, size_t{4096}, size_t{16383}})
            EXPECT_DOUBLE_EQ (harness->processor.transferTable[i].load(), expected[i]) << i;
    }
}

TEST_F (EditorSaveTest, ClosingTheWindowWithTheDialogOpenTakesTheDialogAlong)
{
    ASSERT_TRUE (harness->freezeAndFit());
    harness->editor->requestSave();
    // A SafePointer turns null when its component is deleted, which shows whether closing the
    // editor deleted the overlay.
    juce::Component::SafePointer<juce::Component> overlay (harness->editor->getArtistNameOverlay());
    ASSERT_NE (overlay, nullptr);

    harness->closeEditor();
    user_input::settle();

    EXPECT_EQ (overlay, nullptr);
}

//==============================================================================
namespace
{
const juce::String waitingTooltip = "Save: waiting for the fit...";
const juce::String saveTooltip = "Save the snapshot and reuse the cloned distortion in other effects.";

/** What the server shows for a part once it has stopped changing. */
juce::Image steadyLook (juce::Component& part)
{
    // Grabs the part over and over, 100 ms apart, until two grabs in a row match exactly, then
    // returns the last grab.
    juce::Image previous;
    const bool steady = screen_pixels::waitUntilShown (
        part, part.getLocalBounds(),
        [&previous] (const juce::Image& now)
        {
            const bool same =
                previous.isValid() && screen_pixels::largestChannelDifference (previous, now) == 0;
            previous = now.createCopy();
            user_input::settle (100);
            return same;
        });
    EXPECT_TRUE (steady);
    return previous;
}

bool looksLike (const juce::Image& a, const juce::Image& b)
{
    // Allows up to 2 steps per channel between two grabs of the same look.
    return screen_pixels::largestChannelDifference (a, b) <= 2;
}

/** Every pixel of the image is within a few steps of the colour. */
bool isUniformly (const juce::Image& image, juce::Colour colour)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            // Compares red, green and blue only, with a tolerance of 3. Alpha is ignored.
            if (std::abs (pixel.getRed() - colour.getRed()) > 3 ||
                std::abs (pixel.getGreen() - colour.getGreen()) > 3 ||
                std::abs (pixel.getBlue() - colour.getBlue()) > 3)
                return false;
        }

    return true;
}

/** The band between a dialog card's outline and its title, in the window's coordinates: the card's fill
    when the card is on screen, the plot when it is not. */
juce::Rectangle<int> cardMargin (juce::Component& window, juce::Component& card)
{
    // Maps the card into window coordinates, trims 14 px from each side and 4 px from the top,
    // then keeps a 16 px tall band.
    return window.getLocalArea (&card, card.getLocalBounds())
        .reduced (14, 0)
        .withTrimmedTop (4)
        .withHeight (16);
}

class EditorSaveJourney : public EditorSaveTest
{
public:
    void SetUp() override
    {
        EditorSaveTest::SetUp();
        // The journeys send real input through the X server and cannot run without it.
        ASSERT_TRUE (x_input::available());
        saveArtistName ("Ada"); // straight to the chooser
    }

    juce::Component& window() { return *harness->editor; }
    juce::Component& saveButton() { return harness->part ("saveTransferFunction"); }

    // The key goes to whichever window holds keyboard focus, so tests call focusWindow before
    // pressing it.
    void pressCtrlS() { x_input::pressKey ("s", juce::ModifierKeys::ctrlModifier); }

    /** A click on the plot, which does nothing there but gives the window the keyboard. */
    void focusWindow() { x_input::click (harness->part ("plot"), {100, 100}); }

    SaveMessageOverlay* message() { return harness->editor->getSaveMessageOverlay(); }

    /** Waits until the server shows the open message's card; its margin then is in the card's colour. */
    bool messageShown (juce::Rectangle<int>& margin)
    {
        // margin is filled only when the overlay appears; when this returns false, margin is left
        // as the caller passed it.
        if (! pumpUntil ([this] { return message() != nullptr; }))
            return false;

        margin = cardMargin (window(), message()->getDialog());
        return screen_pixels::waitUntilShown (window(), margin,
                                              [] (const juce::Image& shown)
                                              { return isUniformly (shown, ui_core::palette().background); });
    }

    /** Waits until the server no longer shows the card there. */
    bool messageGone (juce::Rectangle<int> margin)
    {
        // Requires both that the overlay object is gone and that the band no longer shows the
        // card's fill.
        return pumpUntil ([this] { return message() == nullptr; }) &&
               screen_pixels::waitUntilShown (window(), margin,
                                              [] (const juce::Image& shown) {
                                                  return ! isUniformly (shown, ui_core::palette().background);
                                              });
    }

    // Ten bytes of text, written over existing files so tests can check byte for byte that nothing
    // replaced them.
    const juce::MemoryBlock oldBytes{"old preset", 10};
};

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}
} // namespace

TEST_F (EditorSaveJourney, TheSaveButtonLooksDisabledAndCtrlSDoesNothingUntilTheFitIsInTheTable)
{
    auto& save = saveButton();
    auto& play = harness->part ("play");
    auto& tooltipLine = harness->part<ui_core::TooltipDisplayPanel> ("tooltipLine");

    // Streaming, the button is disabled by design: that is the look to compare with.
    focusWindow();
    // Grabbed while streaming, where the save button is always disabled; later grabs are compared
    // against it.
    const auto disabledLook = steadyLook (save);
    const auto playStreaming = steadyLook (play);

    // Frozen before the ring holds a capture length: the fit is awaited.
    harness->play (10000);
    x_input::clickCentre (harness->part ("freeze"));
    ASSERT_TRUE (pumpUntil ([this] { return harness->editor->isAwaitingCapture(); }));
    // The play button turning enabled proves the frozen state has been painted, the save button with it.
    ASSERT_TRUE (screen_pixels::waitUntilShown (play, play.getLocalBounds(),
                                                [&] (const juce::Image& shown)
                                                { return ! looksLike (shown, playStreaming); }));
    EXPECT_TRUE (looksLike (screen_pixels::grab (save), disabledLook)) << "awaiting the capture";
    // This press must not reach the chooser; the count of exactly one at the end proves it.
    pressCtrlS();

    x_input::moveTo (save, save.getLocalBounds().getCentre());
    EXPECT_TRUE (pumpUntil ([&] { return tooltipLine.getCurrentText() == waitingTooltip; }))
        << tooltipLine.getCurrentText();

    // The capture arrives and the fit runs, held.
    harness->fits.held = true;
    harness->play (CaptureRing::capacity);
    harness->tick();
    ASSERT_TRUE (pumpUntil ([this] { return harness->fits.started == 1; }));
    harness->tick();
    const auto playUnhovered = steadyLook (play); // the pointer is on the save button, not on play
    // Hovering play changes its look after the fit started, which proves a repaint happened. Only
    // then is the save grab taken as showing the running-fit state.
    x_input::moveTo (play, play.getLocalBounds().getCentre());
    ASSERT_TRUE (screen_pixels::waitUntilShown (play, play.getLocalBounds(),
                                                [&] (const juce::Image& shown)
                                                { return ! looksLike (shown, playUnhovered); }));
    EXPECT_TRUE (looksLike (screen_pixels::grab (save), disabledLook)) << "the fit running";
    pressCtrlS();

    // The fit reaches the table: the button turns enabled on screen and Ctrl+S saves.
    harness->fits.held = false;
    EXPECT_TRUE (screen_pixels::waitUntilShown (save, save.getLocalBounds(),
                                                [&] (const juce::Image& shown)
                                                { return ! looksLike (shown, disabledLook); }));
    x_input::moveTo (save, save.getLocalBounds().getCentre());
    EXPECT_TRUE (pumpUntil ([&] { return tooltipLine.getCurrentText() == saveTooltip; }))
        << tooltipLine.getCurrentText();

    pressCtrlS();
    // Only this third Ctrl+S may reach the chooser.
    ASSERT_TRUE (pumpUntil ([this] { return harness->chooser->requests > 0; }));
    user_input::settle();
    EXPECT_EQ (harness->chooser->requests, 1) << "the keys pressed before the fit did nothing";
    // Answering with no file cancels the save.
    harness->chooser->answer (std::nullopt);

    // Another algorithm refits the snapshot: disabled again until that fit is in.
    harness->fits.held = true;
    // A new algorithm refits the snapshot, so the button must show its disabled look again until
    // that fit is released.
    harness->setParameter (params::captureAlgorithm, 0.0f);
    harness->tick();
    EXPECT_TRUE (screen_pixels::waitUntilShown (save, save.getLocalBounds(),
                                                [&] (const juce::Image& shown)
                                                { return looksLike (shown, disabledLook); }));
    EXPECT_TRUE (pumpUntil ([this] { return harness->fits.started == 2; })) << "the refit runs";
    harness->fits.held = false;
    EXPECT_TRUE (screen_pixels::waitUntilShown (save, save.getLocalBounds(),
                                                [&] (const juce::Image& shown)
                                                { return ! looksLike (shown, disabledLook); }));
}

// The curve of an earlier capture stays on screen when a new one cannot be fitted, but it is not the
// measurement of what is frozen now: saving stays off until a capture is fitted again.
TEST_F (EditorSaveJourney, ANewFreezeThatCannotBeFittedShowsTheLastCurveButSavesNothing)
{
    auto& save = saveButton();
    auto& tooltipLine = harness->part<ui_core::TooltipDisplayPanel> ("tooltipLine");
    const juce::String noFitTooltip =
        "Save: no curve could be fitted to this snapshot; press play, then freeze again.";

    focusWindow();
    const auto disabledLook = steadyLook (save); // streaming: disabled by design
    const auto shownEnabled = [&] (const juce::Image& shown) { return ! looksLike (shown, disabledLook); };

    ASSERT_TRUE (harness->freezeAndFit());
    ASSERT_TRUE (screen_pixels::waitUntilShown (save, save.getLocalBounds(), shownEnabled));
    // Copies the table after the first fit so the failed refit can be checked against it entry by
    // entry.
    std::vector<double> fittedCurve;
    for (const auto& value : harness->processor.transferTable)
        fittedCurve.push_back (value.load());

    // Play, then freeze again with nothing on the sidechain; every setting stays as it was.
    x_input::clickCentre (harness->part ("play"));
    ASSERT_TRUE (pumpUntil ([this] { return ! harness->editor->isFrozen(); }));
    harness->playWithSilentSidechain (CaptureRing::capacity);
    x_input::clickCentre (harness->part ("freeze"));
    // Waits for the second fit, the one on the silent capture, to finish and for the processor's
    // refit to be idle.
    ASSERT_TRUE (
        pumpUntil ([this] { return harness->fits.finished == 2 && ! harness->processor.isRefitBusy(); }));
    harness->tick(); // as the window's timer does: a fit that fails announces nothing

    // The button was disabled while the fit ran: what counts is how it looks once the screen has settled.
    EXPECT_TRUE (looksLike (steadyLook (save), disabledLook));
    x_input::moveTo (save, save.getLocalBounds().getCentre());
    EXPECT_TRUE (pumpUntil ([&] { return tooltipLine.getCurrentText() == noFitTooltip; }))
        << tooltipLine.getCurrentText();

    // Both the click and Ctrl+S happen while no curve is fitted. Neither may ask for a file, open
    // the name dialog or write anything.
    x_input::clickCentre (save);
    focusWindow();
    pressCtrlS();
    user_input::settle (200);
    EXPECT_EQ (harness->chooser->requests, 0);
    EXPECT_EQ (harness->editor->getArtistNameOverlay(), nullptr);
    EXPECT_EQ (presetFolder.getNumberOfChildFiles (juce::File::findFiles, "*"), 0);

    for (size_t i = 0; i < fittedCurve.size(); ++i)
        ASSERT_EQ (harness->processor.transferTable[i].load(), fittedCurve[i])
            << "the last curve stays shown, " << i;

    // With the sidechain back, the next freeze is fitted and saved, and only that one.
    x_input::clickCentre (harness->part ("play"));
    ASSERT_TRUE (pumpUntil ([this] { return ! harness->editor->isFrozen(); }));
    harness->play (CaptureRing::capacity);
    x_input::clickCentre (harness->part ("freeze"));
    // The third fit is on a real capture, so saving turns on again.
    ASSERT_TRUE (pumpUntil ([this] { return harness->fits.finished == 3; }));
    EXPECT_TRUE (screen_pixels::waitUntilShown (save, save.getLocalBounds(), shownEnabled));

    focusWindow();
    pressCtrlS();
    ASSERT_TRUE (pumpUntil ([this] { return harness->chooser->requests > 0; }));
    user_input::settle();
    EXPECT_EQ (harness->chooser->requests, 1) << "the keys and clicks while nothing was fitted did nothing";
    harness->chooser->answer (presetFolder.getChildFile ("fitted"));
    EXPECT_EQ (dialog_test::presetArtist (presetFolder.getChildFile ("fitted.tfunc")), juce::String ("Ada"));
}

TEST_F (EditorSaveJourney, ANameTypedWithoutTheExtensionAsksOnScreenBeforeReplacingThatPreset)
{
    ASSERT_TRUE (harness->freezeAndFit());
    harness->tick(); // as the window's timer does, frozen: no sidechain warning over the plot
    const auto existing = presetFolder.getChildFile ("curve.tfunc");

    // Decline runs first, then confirm, and the old bytes are written back before each pass.
    for (const auto* button : {"declineBtn", "confirmBtn"})
    {
        SCOPED_TRACE (button);
        ASSERT_TRUE (existing.replaceWithData (oldBytes.getData(), oldBytes.getSize()));
        harness->chooser->requests = 0;

        x_input::clickCentre (saveButton());
        ASSERT_TRUE (pumpUntil ([this] { return harness->chooser->requests == 1; }));
        // A name with no extension resolves to the existing curve.tfunc, so a replace question
        // must appear.
        harness->chooser->answer (presetFolder.getChildFile ("curve"));

        juce::Rectangle<int> margin;
        ASSERT_TRUE (messageShown (margin));
        EXPECT_TRUE (bytesOf (existing) == oldBytes) << "nothing is written before the answer";
        auto& dialog = message()->getDialog();
        EXPECT_TRUE (dialog.getMessage().contains ("\"curve.tfunc\"")) << dialog.getMessage();
        EXPECT_EQ (dialog_test::find<ui_core::TextButton> (dialog, "confirmBtn").getText(), "Replace");
        EXPECT_EQ (dialog_test::find<ui_core::TextButton> (dialog, "declineBtn").getText(), "Cancel");

        x_input::clickCentre (dialog_test::find (dialog, button));
        EXPECT_TRUE (messageGone (margin));

        if (juce::String (button) == "declineBtn")
            EXPECT_TRUE (bytesOf (existing) == oldBytes) << "Cancel keeps the old preset byte for byte";
        else
            EXPECT_EQ (dialog_test::presetArtist (existing), juce::String ("Ada"))
                << "Replace writes the preset";

        // Neither answer may write a file named literally "curve".
        EXPECT_FALSE (presetFolder.getChildFile ("curve").exists());
    }
}

TEST_F (EditorSaveJourney, AFailedWriteIsToldOnScreenAndTheOldFileAndTheFrozenCurveStay)
{
    ASSERT_TRUE (harness->freezeAndFit());
    harness->tick(); // as the window's timer does, frozen: no sidechain warning over the plot
    const auto existing = presetFolder.getChildFile ("curve.tfunc");
    const auto notAFolder = presetFolder.getChildFile ("notAFolder");

    struct Case
    {
        const char* name;
        juce::File chosen;
        const char* reason;
        bool limitFileSize; // the disk is full, as far as the writer can tell
    };

    for (const auto& c :
         {Case{"a folder that is a file", notAFolder.getChildFile ("curve"), "Not a directory", false},
          Case{"no room for the file", existing, "File too large", true}})
    {
        SCOPED_TRACE (c.name);
        // notAFolder is a plain file, so a path beneath it fails with "Not a directory".
        ASSERT_TRUE (existing.replaceWithData (oldBytes.getData(), oldBytes.getSize()));
        ASSERT_TRUE (notAFolder.replaceWithData (oldBytes.getData(), oldBytes.getSize()));
        harness->chooser->requests = 0;

        x_input::clickCentre (saveButton());
        ASSERT_TRUE (pumpUntil ([this] { return harness->chooser->requests == 1; }));

        // For the full-disk case the file-size limit drops to 1000 bytes. SIGXFSZ is ignored, so
        // going past the limit makes the write fail ("File too large") instead of ending the
        // process. Limit and handler are restored right after the answer.
        rlimit previous{};
        getrlimit (RLIMIT_FSIZE, &previous);
        auto limited = previous;
        limited.rlim_cur = c.limitFileSize ? 1000 : previous.rlim_cur;
        const auto previousHandler = signal (SIGXFSZ, SIG_IGN);
        setrlimit (RLIMIT_FSIZE, &limited);
        harness->chooser->answer (c.chosen); // the write happens here
        setrlimit (RLIMIT_FSIZE, &previous);
        signal (SIGXFSZ, previousHandler);

        juce::Rectangle<int> margin;
        ASSERT_TRUE (messageShown (margin));
        const auto& text = message()->getDialog().getMessage();
        // Gives the name actually written: "curve" becomes "curve.tfunc".
        const auto written = withPresetExtension (c.chosen, "tfunc");
        EXPECT_TRUE (text.contains ("\"" + written.getFileName() + "\"")) << text;
        EXPECT_TRUE (text.contains (written.getParentDirectory().getFullPathName())) << text;
        EXPECT_TRUE (text.contains (c.reason)) << text;

        EXPECT_TRUE (bytesOf (existing) == oldBytes);
        EXPECT_TRUE (bytesOf (notAFolder) == oldBytes);
        // Only curve.tfunc and notAFolder may remain in the folder.
        EXPECT_EQ (presetFolder.getNumberOfChildFiles (juce::File::findFiles, "*"), 2)
            << "no temporary file left";
        EXPECT_TRUE (harness->editor->isFrozen());

        // OK closes the message; the curve is still there to be saved elsewhere.
        x_input::clickCentre (dialog_test::find (message()->getDialog(), "declineBtn"));
        EXPECT_TRUE (messageGone (margin));
        EXPECT_TRUE (harness->editor->isFrozen());
        EXPECT_TRUE (saveButton().isEnabled());

        // A second save to another name must succeed. That file is deleted so the next case again
        // finds two files.
        focusWindow();
        pressCtrlS();
        ASSERT_TRUE (pumpUntil ([this] { return harness->chooser->requests == 2; }));
        harness->chooser->answer (presetFolder.getChildFile ("elsewhere"));
        EXPECT_EQ (dialog_test::presetArtist (presetFolder.getChildFile ("elsewhere.tfunc")),
                   juce::String ("Ada"));
        presetFolder.getChildFile ("elsewhere.tfunc").deleteFile();
    }
}
