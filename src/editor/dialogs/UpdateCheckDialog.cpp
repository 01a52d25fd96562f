#include "editor/dialogs/UpdateCheckDialog.h"

#include "editor/dialogs/DialogCard.h"
#include "ui_core/tokens/DesignTokens.h"
#include "update/UpdateCheckOutcome.h"

namespace
{
// The rest of the height beside title, message and changes: the insets, the gap under the title, a gap
// above the buttons and the button row.
constexpr int fixedHeight = 92;
constexpr int changeGap = 2;
constexpr int closeWidth = 70, downloadWidth = 110;
} // namespace

UpdateCheckDialog::UpdateCheckDialog()
{
    const auto buttonStyle = ui_core::makeDialogButtonStyle();

    closeButton.setText ("Close");
    downloadButton.setText ("Download");

    for (auto* button : {&closeButton, &downloadButton})
    {
        button->setStyle (buttonStyle);
        addChildComponent (*button);
    }

    closeButton.setVisible (true);
    closeButton.onClick = [this]
    {
        if (auto action = onClose) // a copy: closing may delete the dialog
            action();
    };
    downloadButton.onClick = [this]
    {
        if (auto action = onDownload)
            action (downloadAddress);
    };

    juce::Component::setTitle (title);
    setSize (width, initialHeight);
}

void UpdateCheckDialog::setTitle (const juce::String& text)
{
    title = text;
    juce::Component::setTitle (text);
    updateSize();
    repaint();
}

void UpdateCheckDialog::setMessage (const juce::String& text)
{
    message = text;
    updateSize();
    repaint();
}

void UpdateCheckDialog::setChanges (const juce::StringArray& list)
{
    changes = list;
}

void UpdateCheckDialog::setDownloadAddress (const juce::String& address)
{
    downloadAddress = address;
}

juce::TextLayout UpdateCheckDialog::layoutMessage (float textWidth) const
{
    return dialog_card::layoutBodyText (message, textWidth, dialog_card::messageLineSpacing,
                                        ui_core::palette().textMuted);
}

juce::TextLayout UpdateCheckDialog::layoutChange (const juce::String& change, float textWidth) const
{
    return dialog_card::layoutBodyText (juce::String::fromUTF8 ("\xe2\x80\xa2 ") + change, textWidth, 0.0f,
                                        ui_core::palette().textMuted);
}

void UpdateCheckDialog::updateSize()
{
    const auto textWidth = (float) (width - 2 * dialog_card::contentInset);
    int height = dialog_card::titleHeight (title) + fixedHeight;

    if (message.isNotEmpty())
        height += dialog_card::heightOf (layoutMessage (textWidth));

    if (! changes.isEmpty())
    {
        height += ui_core::spacing()[6];
        for (const auto& change : changes)
            height += dialog_card::heightOf (layoutChange (change, textWidth)) + changeGap;
    }

    setSize (width, height);
}

void UpdateCheckDialog::showOutcome (const UpdateCheckOutcome& outcome)
{
    if (outcome.readable)
    {
        setDownloadAddress (outcome.downloadAddress);
        downloadButton.setVisible (downloadAddress.isNotEmpty());
        resized(); // the buttons move even when the size stays
        updateSize();
        repaint();
    }

    setTitle (outcome.title);
    setMessage (outcome.message);

    if (! outcome.changes.isEmpty())
    {
        setChanges (outcome.changes);
        updateSize();
        repaint();
    }
}

void UpdateCheckDialog::resized()
{
    const auto row = dialog_card::buttonRow (dialog_card::contentArea (getLocalBounds()));

    if (downloadButton.isVisible())
        dialog_card::placeButtonsFromRight (row,
                                            {{&downloadButton, downloadWidth}, {&closeButton, closeWidth}});
    else
        dialog_card::placeButtonsFromRight (row, {{&closeButton, closeWidth}});
}

void UpdateCheckDialog::paint (juce::Graphics& g)
{
    dialog_card::paintCard (g, getLocalBounds());

    const auto content = dialog_card::contentArea (getLocalBounds());
    const auto textWidth = (float) content.getWidth();
    dialog_card::RowPainter rows (g, content);

    rows.title (title);
    rows.gap (ui_core::spacing()[7]);

    if (message.isNotEmpty())
        rows.text (layoutMessage (textWidth));

    if (! changes.isEmpty())
    {
        rows.gap (ui_core::spacing()[6]);
        for (const auto& change : changes)
        {
            rows.text (layoutChange (change, textWidth));
            rows.gap (changeGap);
        }
    }
}

UpdateCheckOverlay::UpdateCheckOverlay()
    : DialogOverlay (dialog, {UpdateCheckDialog::width, UpdateCheckDialog::initialHeight})
{
    addAndMakeVisible (dialog);
}

void UpdateCheckOverlay::clickedBesideDialog()
{
    if (auto action = dialog.onClose)
        action();
}
