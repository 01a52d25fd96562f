/*
 * Drives a preset save. requestSave may first show the artist name dialog, then the file chooser,
 * then a question about replacing a file, and finally writes through the library, showing a
 * message when no file is written. Each step's handler starts the next one. The two overlays are
 * held in unique_ptrs and taken down with removeAndDeleteLater, because they close from inside
 * their own buttons' handlers. requestSave, runSaveDialog and saveToChosenFile return at once when
 * there is no library, and writePreset is reached only through saveToChosenFile.
 */
#include "editor/dialogs/PresetSaveFlow.h"

#include "editor/dialogs/DeferredDeletion.h"
#include "editor/dialogs/SaveDecision.h"
#include "presets/TransferFunctionLibrary.h"
#include "settings/ArtistSettings.h"

namespace
{
/** A file's folder as the user knows it: the home folder shortened to "~", which keeps the path short
    enough to read in the dialog. */
juce::String folderOf (const juce::File& file)
{
    // Examples with home at /home/u: a file in /home/u/Presets gives "~/Presets", a file directly
    // in /home/u gives "~", and a file in /tmp gives "/tmp".
    const auto folder = file.getParentDirectory();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    if (folder == home)
        return "~";

    if (folder.isAChildOf (home))
        return "~/" + folder.getRelativePathFrom (home);

    return folder.getFullPathName();
}
} // namespace

PresetSaveFlow::PresetSaveFlow (juce::Component& pluginWindow, TransferFunctionLibrary* presetLibrary,
                                std::unique_ptr<PresetFileChooser> fileChooser, juce::File folder)
    : window (pluginWindow)
    , library (presetLibrary)
    , chooser (std::move (fileChooser))
    , settingsFolder (std::move (folder))
{
}

PresetSaveFlow::~PresetSaveFlow() = default;

void PresetSaveFlow::requestSave()
{
    if (library == nullptr)
        return;

    // When the stored name and the don't-ask flag call for the dialog, it opens in save mode, and
    // closing it continues to runSaveDialog.
    if (saveAsksForArtistName (loadArtistName (settingsFolder), loadDoNotAskAgain (settingsFolder)))
        showArtistNameDialog (true);
    else
        runSaveDialog();
}

void PresetSaveFlow::runSaveDialog()
{
    if (library == nullptr)
        return;

    // Takes down any message left from an earlier attempt before the chooser opens.
    dismissMessage();

    // The chooser is owned here and never calls back once it is gone, so `this` outlives the call.
    chooser->chooseFileToSave (library->userFolder, library->fileExtension,
                               [this, safeWindow = juce::Component::SafePointer<juce::Component> (&window)] (
                                   std::optional<juce::File> chosen)
                               {
                                   // A cancel (nothing chosen) does nothing, and SafePointer skips
                                   // the save if the window was deleted while the chooser was
                                   // open.
                                   if (safeWindow != nullptr && chosen.has_value())
                                       saveToChosenFile (*chosen);
                               });
}

void PresetSaveFlow::saveToChosenFile (const juce::File& chosen)
{
    if (library == nullptr)
        return;

    const auto file = withPresetExtension (chosen, library->fileExtension);

    // The question is asked only when saveAsksToReplace decides so from the chosen file and the
    // library's target; otherwise the preset is written at once.
    if (const auto target = library->getSaveTarget (file); saveAsksToReplace (chosen, target))
        askToReplace (file, target);
    else
        writePreset (file);
}

void PresetSaveFlow::askToReplace (const juce::File& file, const juce::File& existing)
{
    auto overlay = std::make_unique<SaveMessageOverlay> ("Replace Preset?",
                                                         "A preset named \"" + existing.getFileName() +
                                                             "\" already exists in " + folderOf (existing) +
                                                             ". Replacing it overwrites its curve.",
                                                         "Cancel", "Replace");

    auto& dialog = overlay->getDialog();
    // The file is captured by value. The question is taken down first, so a failed write can show
    // its own message in the single message slot.
    dialog.onConfirm = [this, file]
    {
        dismissMessage();
        writePreset (file);
    };
    dialog.onDecline = [this] { dismissMessage(); };

    showMessage (std::move (overlay));
}

void PresetSaveFlow::writePreset (const juce::File& file)
{
    const auto target = library->getSaveTarget (file);

    // isCurveReady is optional; when it is null, the curve counts as ready.
    if (isCurveReady != nullptr && ! isCurveReady())
    {
        tellNotSaved (
            "\"" + target.getFileName() +
            "\" was not written: the curve changed while the file was chosen, and its new fit is not "
            "ready yet. Save again once the save button is enabled.");
        return;
    }

    // A failed write leaves any existing file as it was.
    const auto written = library->writePreset (file);

    // The message names the file, its folder and the library's error text.
    if (! written.wasOk())
        tellNotSaved ("\"" + target.getFileName() + "\" could not be written to " + folderOf (target) + ": " +
                      written.getErrorMessage() + ". The curve stays frozen, so it can be saved elsewhere.");
}

void PresetSaveFlow::tellNotSaved (const juce::String& why)
{
    auto overlay = std::make_unique<SaveMessageOverlay> ("Preset Not Saved", why, "OK");
    overlay->getDialog().onDecline = [this] { dismissMessage(); };
    showMessage (std::move (overlay));
}

void PresetSaveFlow::showMessage (std::unique_ptr<SaveMessageOverlay> overlay)
{
    // Only one message shows at a time: the previous one is taken down before the new one takes
    // its slot.
    dismissMessage();
    messageOverlay = std::move (overlay);
    showOverTheWindow (*messageOverlay, messageOverlay->getDialog());
}

void PresetSaveFlow::dismissMessage()
{
    // Deferred because it is called from the message dialog's own button handlers, which are still
    // running.
    removeAndDeleteLater (messageOverlay);
}

void PresetSaveFlow::showOverTheWindow (DialogOverlay& overlay, juce::Component& focused)
{
    // Added to the top-level component and sized to it, so the overlay covers the whole window.
    auto& root = *window.getTopLevelComponent();
    overlay.setBounds (root.getLocalBounds());
    overlay.setAlwaysOnTop (true); // above the window's own floating parts (panels, menus, warnings)
    root.addAndMakeVisible (overlay);
    // For the artist name dialog, focusGained passes this focus on to the name field.
    focused.grabKeyboardFocus();
}

void PresetSaveFlow::showArtistNameDialog (bool fromSave)
{
    // Opening again replaces any artist name dialog still shown.
    dismissArtistNameDialog();
    artistNameOverlay = std::make_unique<ArtistNameDialogOverlay>();

    auto& dialog = artistNameOverlay->getDialog();
    dialog.showButtonsForSave (fromSave);

    // The field is prefilled only when a name is stored; otherwise it starts empty.
    if (const auto stored = loadArtistName (settingsFolder); stored.isNotEmpty())
        dialog.setArtistName (stored);

    dialog.onSave = [this, fromSave] (const juce::String& name)
    {
        if (name.isNotEmpty()) // an empty field keeps the stored name
            saveArtistName (name, settingsFolder);
        // Save, Cancel, Skip, Escape, a click beside the dialog and Don't Ask Again all end in
        // closeDialogThen, so a save-mode dialog always goes on to the file chooser.
        closeDialogThen (fromSave);
    };
    dialog.onCancel = [this, fromSave] { closeDialogThen (fromSave); };
    dialog.onDontAskAgain = [this, fromSave]
    {
        setDoNotAskAgain (settingsFolder);
        closeDialogThen (fromSave);
    };

    showOverTheWindow (*artistNameOverlay, dialog);
}

void PresetSaveFlow::closeDialogThen (bool fromSave)
{
    dismissArtistNameDialog();

    // When opened on its own, the dialog only closes.
    if (fromSave)
        runSaveDialog();
}

void PresetSaveFlow::dismissArtistNameDialog()
{
    removeAndDeleteLater (artistNameOverlay);
}
