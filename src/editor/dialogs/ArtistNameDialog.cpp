/*
 * Builds the artist name dialog: a text field and four buttons. Every way out (the buttons, Return
 * and Escape) goes through save() or cancel(), which only run the owner's callbacks.
 * showButtonsForSave chooses which buttons are visible. resized puts the field just above the
 * button row and lays out whichever button set is visible. paint draws the title and message into
 * the same content area, above the field.
 */
#include "editor/dialogs/ArtistNameDialog.h"

#include "editor/dialogs/DialogCard.h"
#include "ui_core/tokens/DesignTokens.h"

namespace
{
// Nominal height of the name field; resized lowers it when the space above the button row is
// smaller.
constexpr int fieldHeight = 28;
} // namespace

ArtistNameDialog::ArtistNameDialog()
{
    setWantsKeyboardFocus (true);

    nameEditor.setStyle (ui_core::makeTextEditorStyle());
    nameEditor.onReturn = [this] { save(); };
    nameEditor.onEscape = [this] { cancel(); };
    addAndMakeVisible (nameEditor);

    const auto buttonStyle = ui_core::makeDialogButtonStyle();
    // addChildComponent adds each button hidden; the code after the loop decides which of them
    // show.
    for (auto [button, text] : {std::pair (&saveButton, "Save"),
                                {&cancelButton, "Cancel"},
                                {&dontAskAgainButton, "Don't Ask Again"},
                                {&skipButton, "Skip"}})
    {
        button->setText (text);
        button->setStyle (buttonStyle);
        addChildComponent (*button);
    }

    saveButton.onClick = [this] { save(); };
    cancelButton.onClick = [this] { cancel(); };
    skipButton.onClick = [this] { cancel(); };
    // onDontAskAgain is copied before it runs, as in save().
    dontAskAgainButton.onClick = [this]
    {
        if (auto action = onDontAskAgain)
            action();
    };

    // Save is the one button visible in both modes.
    saveButton.setVisible (true);
    // Starts in the standalone set, Save and Cancel; the owner passes true before a save.
    showButtonsForSave (false);
    // Sets the size after visibility, so that the resize this triggers lays out the final button
    // set.
    setSize (width, height);
}

void ArtistNameDialog::showButtonsForSave (bool fromSave)
{
    dontAskAgainButton.setVisible (fromSave);
    skipButton.setVisible (fromSave);
    cancelButton.setVisible (! fromSave);
    // resized() must run again because it chooses the button layout from dontAskAgainButton's
    // visibility.
    resized();
}

void ArtistNameDialog::setArtistName (const juce::String& name)
{
    nameEditor.setText (name, false);
}

void ArtistNameDialog::save()
{
    // The actions are copied before they run: they may close the dialog.
    if (auto action = onSave)
        action (nameEditor.getText());
}

void ArtistNameDialog::cancel()
{
    if (auto action = onCancel)
        action();
}

void ArtistNameDialog::focusGained (FocusChangeType)
{
    // Forwards focus to the field so that, when the owner focuses the dialog, typing goes straight
    // into the name.
    nameEditor.grabKeyboardFocus();
}

void ArtistNameDialog::resized()
{
    const auto content = dialog_card::contentArea (getLocalBounds());
    const auto row = dialog_card::buttonRow (content);

    auto above = content.withBottom (row.getY());
    // The jmin clamps keep every height non-negative when the overlay squeezes the dialog below
    // its 380 by 175 size; the field then shrinks before it vanishes.
    above.removeFromBottom (juce::jmin (ui_core::spacing()[7], above.getHeight()));
    const auto field = above.removeFromBottom (juce::jmin (fieldHeight, above.getHeight()));

    if (nameEditor.getParentComponent() == this) // not while it floats in a window of its own
        nameEditor.setBounds (field);

    // dontAskAgainButton's visibility is the mode flag here: it is visible only in save mode.
    if (dontAskAgainButton.isVisible())
        dialog_card::placeButtonsFromRight (
            row, {{&saveButton, 70}, {&skipButton, 70}, {&dontAskAgainButton, 140}});
    else
        dialog_card::placeButtonsFromRight (row, {{&saveButton, 70}, {&cancelButton, 80}});
}

void ArtistNameDialog::paint (juce::Graphics& g)
{
    dialog_card::paintCard (g, getLocalBounds());

    const auto content = dialog_card::contentArea (getLocalBounds());
    // RowPainter takes the title, the gap and then the message from the top of the content area,
    // cutting each to the height that is left.
    dialog_card::RowPainter rows (g, content);
    rows.title (title);
    rows.gap (ui_core::spacing()[7]);
    rows.text (dialog_card::layoutBodyText (message, (float) content.getWidth(),
                                            dialog_card::messageLineSpacing, ui_core::palette().textMuted));
}

ArtistNameDialogOverlay::ArtistNameDialogOverlay()
    : DialogOverlay (dialog, {340, 200})
{
    addAndMakeVisible (dialog);
}

void ArtistNameDialogOverlay::clickedBesideDialog()
{
    // A click beside the dialog counts as Cancel and is copied before it runs, like the dialog's
    // own handlers.
    if (auto action = dialog.onCancel)
        action();
}
