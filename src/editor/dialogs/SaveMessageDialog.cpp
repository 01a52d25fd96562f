/*
 * A card showing a save's title, wrapped message and one or two buttons, and the overlay that puts
 * it over the window. The dialog sizes itself once, in its constructor, from the wrapped height of
 * the message. The buttons, Escape and a click beside the card all end in onConfirm or onDecline.
 * Each handler is run through a copy, so it may close and delete the dialog while it runs. The
 * owner decides what each choice does.
 */
#include "editor/dialogs/SaveMessageDialog.h"

#include "editor/dialogs/DialogCard.h"
#include "ui_core/tokens/DesignTokens.h"

namespace
{
// The rest of the height beside title and message: the insets, the gap under the title, a gap above
// the buttons and the button row.
constexpr int fixedHeight = 92;
constexpr int buttonWidth = 80;

/** Runs a copy of the action: the action may close, and so delete, the dialog. */
void run (const std::function<void()>& action)
{
    if (auto copy = action)
        copy();
}
} // namespace

SaveMessageDialog::SaveMessageDialog (const juce::String& titleText, const juce::String& messageText,
                                      const juce::String& declineText, const juce::String& confirmText)
    : title (titleText)
    , message (messageText)
{
    const auto buttonStyle = ui_core::makeDialogButtonStyle();

    declineButton.setText (declineText);
    confirmButton.setText (confirmText);

    for (auto* button : {&declineButton, &confirmButton})
    {
        button->setStyle (buttonStyle);
        addChildComponent (*button);
    }

    declineButton.setVisible (true);
    // An empty confirm text leaves only the declining button; resized() then places that button
    // alone.
    confirmButton.setVisible (confirmText.isNotEmpty());
    declineButton.onClick = [this] { decline(); };
    // The handler is read when the button is clicked, so onConfirm may be set after construction.
    confirmButton.onClick = [this] { run (onConfirm); };

    juce::Component::setTitle (title);
    setWantsKeyboardFocus (true);

    // The height is fixed here from the text as wrapped at the content width. The colour passed
    // only matters for painting, which lays the text out again with the muted colour.
    const auto textWidth = (float) (width - 2 * dialog_card::contentInset);
    setSize (width, dialog_card::titleHeight (title) + fixedHeight +
                        dialog_card::heightOf (dialog_card::layoutBodyText (
                            message, textWidth, dialog_card::messageLineSpacing, juce::Colours::black)));
}

void SaveMessageDialog::decline()
{
    run (onDecline);
}

bool SaveMessageDialog::keyPressed (const juce::KeyPress& key)
{
    // Other keys return false, so they go on to the parent components.
    if (key != juce::KeyPress (juce::KeyPress::escapeKey))
        return false;

    decline();
    return true;
}

juce::TextLayout SaveMessageDialog::layoutMessage() const
{
    const auto content = dialog_card::contentArea (getLocalBounds());
    return dialog_card::layoutBodyText (message, (float) content.getWidth(), dialog_card::messageLineSpacing,
                                        ui_core::palette().textMuted);
}

void SaveMessageDialog::resized()
{
    const auto row = dialog_card::buttonRow (dialog_card::contentArea (getLocalBounds()));

    // The confirming button is listed first, ahead of the declining one, so the two keep the same
    // order each time the dialog is laid out.
    if (confirmButton.isVisible())
        dialog_card::placeButtonsFromRight (row,
                                            {{&confirmButton, buttonWidth}, {&declineButton, buttonWidth}});
    else
        dialog_card::placeButtonsFromRight (row, {{&declineButton, buttonWidth}});
}

void SaveMessageDialog::paint (juce::Graphics& g)
{
    dialog_card::paintCard (g, getLocalBounds());

    dialog_card::RowPainter rows (g, dialog_card::contentArea (getLocalBounds()));
    rows.title (title);
    rows.gap (ui_core::spacing()[7]);
    rows.text (layoutMessage());
}

SaveMessageOverlay::SaveMessageOverlay (const juce::String& title, const juce::String& message,
                                        const juce::String& declineText, const juce::String& confirmText)
    : DialogOverlay (dialog, {SaveMessageDialog::width, 160})
    , dialog (title, message, declineText, confirmText)
{
    addAndMakeVisible (dialog);
}

void SaveMessageOverlay::clickedBesideDialog()
{
    // A click beside the card counts as declining, the same as the button or Escape.
    dialog.decline();
}
