#include "editor/dialogs/PresetSaveFlow.h"

#include "editor/dialogs/DeferredDeletion.h"
#include "editor/dialogs/SaveDecision.h"
#include "presets/TransferFunctionLibrary.h"
#include "settings/ArtistSettings.h"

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

    if (saveAsksForArtistName (loadArtistName (settingsFolder), loadDoNotAskAgain (settingsFolder)))
        showArtistNameDialog (true);
    else
        runSaveDialog();
}

void PresetSaveFlow::runSaveDialog()
{
    if (library == nullptr)
        return;

    chooser->chooseFileToSave (library->userFolder, library->fileExtension,
                               [safeWindow = juce::Component::SafePointer<juce::Component> (&window),
                                target = library] (std::optional<juce::File> chosen)
                               {
                                   if (safeWindow == nullptr || ! chosen.has_value())
                                       return;

                                   // A failed write leaves any existing file as it was; nothing is shown.
                                   target->savePreset (withPresetExtension (*chosen, target->fileExtension));
                               });
}

void PresetSaveFlow::showArtistNameDialog (bool fromSave)
{
    dismissArtistNameDialog();
    artistNameOverlay = std::make_unique<ArtistNameDialogOverlay>();

    auto& dialog = artistNameOverlay->getDialog();
    dialog.showButtonsForSave (fromSave);

    if (const auto stored = loadArtistName (settingsFolder); stored.isNotEmpty())
        dialog.setArtistName (stored);

    dialog.onSave = [this, fromSave] (const juce::String& name)
    {
        if (name.isNotEmpty()) // an empty field keeps the stored name
            saveArtistName (name, settingsFolder);
        closeDialogThen (fromSave);
    };
    dialog.onCancel = [this, fromSave] { closeDialogThen (fromSave); };
    dialog.onDontAskAgain = [this, fromSave]
    {
        setDoNotAskAgain (settingsFolder);
        closeDialogThen (fromSave);
    };

    auto& root = *window.getTopLevelComponent();
    artistNameOverlay->setBounds (root.getLocalBounds());
    root.addAndMakeVisible (*artistNameOverlay);
    dialog.grabKeyboardFocus();
}

void PresetSaveFlow::closeDialogThen (bool fromSave)
{
    dismissArtistNameDialog();

    if (fromSave)
        runSaveDialog();
}

void PresetSaveFlow::dismissArtistNameDialog()
{
    removeAndDeleteLater (artistNameOverlay);
}
