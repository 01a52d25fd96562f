/*
 * Opens the native save dialog without blocking. It reports the first chosen file, or nothing when
 * the user cancels, through the caller's callback. dialogOpen turns away any new request until
 * that callback has run.
 */
#include "editor/dialogs/PresetFileChooser.h"

void NativePresetFileChooser::chooseFileToSave (const juce::File& startFolder, const juce::String& extension,
                                                Callback onChosen)
{
    // A request made while the dialog is open is dropped, and its callback is never called.
    if (dialogOpen)
        return;

    // The chooser that finished last is kept until now: it may not be destroyed from its own callback.
    chooser =
        std::make_unique<juce::FileChooser> ("Save Transfer Function", startFolder, "*." + extension, true);
    dialogOpen = true;

    constexpr int flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                          juce::FileBrowserComponent::warnAboutOverwriting;

    chooser->launchAsync (flags,
                          [this, onChosen = std::move (onChosen)] (const juce::FileChooser& finished)
                          {
                              // Cleared before onChosen runs, so the callback can start another
                              // save.
                              dialogOpen = false;
                              const auto results = finished.getResults();
                              onChosen (results.isEmpty() ? std::nullopt
                                                          : std::optional (results.getFirst()));
                          });
}
