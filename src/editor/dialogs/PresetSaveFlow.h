#pragma once

#include "editor/dialogs/ArtistNameDialog.h"
#include "editor/dialogs/PresetFileChooser.h"
#include "editor/dialogs/SaveMessageDialog.h"
#include "settings/SettingsFiles.h"

#include <functional>
#include <memory>

class TransferFunctionLibrary;

/** Saving the current transfer function from the plug-in window. A save asks for the artist name
    first, as long as none is stored and the user has not declined for good, then lets the user choose
    the file and writes the preset through the library. The preset extension is added after the
    chooser, so replacing a file the chooser did not ask about is asked in the window; a write that
    fails is told there too, with the file and the reason. The artist name dialog can also be opened on
    its own (without a save following it). Message thread only.
*/
class PresetSaveFlow
{
public:
    /** `window` is the plug-in window (the dialog covers its outermost ancestor); `library` may be null,
        and then nothing is saved. */
    PresetSaveFlow (juce::Component& window, TransferFunctionLibrary* library,
                    std::unique_ptr<PresetFileChooser> chooser = std::make_unique<NativePresetFileChooser>(),
                    juce::File settingsFolder = defaultSettingsFolder());

    /** Deletes a dialog that is still open. */
    ~PresetSaveFlow();

    /** Asks for the artist name when needed, then for the file, then saves. */
    void requestSave();

    /** Asks for the file and saves the preset there, with the preset extension. */
    void runSaveDialog();

    /** Saves to the file the user chose: with the preset extension, after asking whether to replace a
        file of that name unless the chooser already asked about that very file. */
    void saveToChosenFile (const juce::File& chosen);

    /** Opens the artist name dialog (closing one already open). With `fromSave` it offers Save, Skip and
        Don't Ask Again and the file chooser follows however it is closed; without, it offers Save and
        Cancel and nothing follows. */
    void showArtistNameDialog (bool fromSave);

    /** Closes the dialog; safe from inside the dialog's own handlers. */
    void dismissArtistNameDialog();

    ArtistNameDialogOverlay* getArtistNameOverlay() const noexcept { return artistNameOverlay.get(); }

    /** The open question about replacing a file, or the open report of a failed write; null when none. */
    SaveMessageOverlay* getMessageOverlay() const noexcept { return messageOverlay.get(); }

    /** Asked just before the preset is written, once the file is chosen and any question answered: false
        while the curve to save is still being fitted (a setting may have changed behind the chooser). The
        preset is then not written and the window says why. Unset, the curve is always ready. */
    std::function<bool()> isCurveReady;

private:
    void closeDialogThen (bool fromSave);
    void askToReplace (const juce::File& file, const juce::File& existing);
    void writePreset (const juce::File& file);
    void tellNotSaved (const juce::String& why);
    void showMessage (std::unique_ptr<SaveMessageOverlay> overlay);
    void dismissMessage();
    void showOverTheWindow (DialogOverlay& overlay, juce::Component& focused);

    juce::Component& window;
    TransferFunctionLibrary* const library;
    const std::unique_ptr<PresetFileChooser> chooser;
    const juce::File settingsFolder;
    std::unique_ptr<ArtistNameDialogOverlay> artistNameOverlay;
    std::unique_ptr<SaveMessageOverlay> messageOverlay;

    JUCE_DECLARE_NON_COPYABLE (PresetSaveFlow)
};
