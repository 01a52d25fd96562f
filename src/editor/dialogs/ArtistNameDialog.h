#pragma once

#include "editor/dialogs/DialogOverlay.h"
#include "ui_core/widgets/HostedTextField.h"
#include "ui_core/widgets/TextButton.h"
#include "ui_core/widgets/TextEditor.h"

#include <functional>

/** Asks for the artist name that presets embed. Before a save it offers Save, Skip and Don't Ask Again;
    opened on its own it offers Save and Cancel. Return in the name field saves, Escape declines. It
    only reports the user's choice; its owner stores the name and closes it. */
class ArtistNameDialog : public juce::Component
{
public:
    static constexpr int width = 380, height = 175;

    ArtistNameDialog();

    /** Shows Save, Skip and Don't Ask Again when a save waits for the dialog, else Save and Cancel. */
    void showButtonsForSave (bool fromSave);

    /** Puts a name into the field without reporting a change. */
    void setArtistName (const juce::String& name);

    std::function<void (const juce::String& name)> onSave; ///< Save, or Return in the field.
    std::function<void()> onCancel; ///< Cancel, Skip, Escape or a click beside the dialog.
    std::function<void()> onDontAskAgain;

    ui_core::TextEditor& getNameEditor() noexcept { return nameEditor; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void focusGained (FocusChangeType cause) override;

private:
    void save();
    void cancel();

    const juce::String title{"Set Artist Name"};
    const juce::String message{"Enter your artist name to embed in preset files."};

    ui_core::TextEditor nameEditor{"artistNameEditor"};
    ui_core::HostedTextField hostedNameEditor{nameEditor}; // typing where a host keeps the keys
    ui_core::TextButton saveButton{"saveBtn"}, cancelButton{"cancelBtn"}, dontAskAgainButton{"dnaBtn"},
        skipButton{"skipBtn"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtistNameDialog)
};

/** The artist name dialog over the whole window. */
class ArtistNameDialogOverlay : public DialogOverlay
{
public:
    ArtistNameDialogOverlay();

    ArtistNameDialog& getDialog() noexcept { return dialog; }

private:
    void clickedBesideDialog() override;

    ArtistNameDialog dialog;
};
