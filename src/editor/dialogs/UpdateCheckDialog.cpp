/*
 * A card that reports an update check, and the overlay that hosts it. The setters store the title,
 * message, changes and download address. The title and message setters also resize the dialog,
 * while setChanges produces the bulleted lines, which the next updateSize() lays out. The layouts
 * are kept with the width they were made for, so resized() lays the texts out again only when the
 * width changes, and paint() only draws what is stored. The height from updateSize() is the sum of
 * the same rows that paint() draws, so the two must change together.
 */
#include "editor/dialogs/UpdateCheckDialog.h"

#include "editor/dialogs/DialogCard.h"
#include "ui_core/tokens/DesignTokens.h"
#include "update/UpdateCheckOutcome.h"

namespace
{
// The rest of the height beside title, message and changes: the insets, the gap under the title, a gap
// above the buttons and the button row.
constexpr int fixedHeight = 92;
// paint() trims this gap and the button row from the bottom, so the text rows stop above the
// buttons when the dialog is given less height than it needs.
constexpr int gapAboveButtons = 8;
constexpr int changeGap = 2;
constexpr int closeWidth = 70, downloadWidth = 110;

/** The lines that show a list of changes: each change behind a bullet, at most maxShownChanges of
    them, then how many more there are. */
juce::StringArray changeLinesFor (const juce::StringArray& changes)
{
    // With 20 changes, 15 are shown and one more line reads "...and 5 more changes."; with 16 it
    // reads "...and 1 more change."; with 15 or fewer there is no extra line.
    const int shown = juce::jmin (changes.size(), UpdateCheckDialog::maxShownChanges);
    juce::StringArray lines;

    for (int i = 0; i < shown; ++i)
        lines.add (juce::String::fromUTF8 ("\xe2\x80\xa2 ") + changes[i]);

    if (const int more = changes.size() - shown; more > 0)
        lines.add ("...and " + juce::String (more) + (more == 1 ? " more change." : " more changes."));

    return lines;
}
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
        // Also run through a copy, with the stored address, so the handler may close the dialog.
        if (auto action = onDownload)
            action (downloadAddress);
    };

    juce::Component::setTitle (title);
    // Starts at the overlay's initial size; setTitle and setMessage change the height to fit the
    // content.
    setSize (width, initialHeight);
}

void UpdateCheckDialog::setTitle (const juce::String& text)
{
    title = text;
    juce::Component::setTitle (text);
    // The title row's height depends on the title, so the size follows it.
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
    // Only the lines are built here; they are laid out by the next layOutTexts, which updateSize()
    // calls.
    changeLines = changeLinesFor (changes);
}

void UpdateCheckDialog::setDownloadAddress (const juce::String& address)
{
    downloadAddress = address;
}

void UpdateCheckDialog::layOutTexts (int textWidth)
{
    const auto colour = ui_core::palette().textMuted;

    // Recording the width lets resized() skip laying out again while the width is unchanged.
    laidOutWidth = textWidth;
    titleRowHeight = dialog_card::titleHeight (title);
    messageLayout =
        dialog_card::layoutBodyText (message, (float) textWidth, dialog_card::messageLineSpacing, colour);

    changeLayouts.clear();
    for (const auto& line : changeLines)
        changeLayouts.push_back (dialog_card::layoutBodyText (line, (float) textWidth, 0.0f, colour));
}

void UpdateCheckDialog::updateSize()
{
    layOutTexts (width - 2 * dialog_card::contentInset);
    // The rows are added in the same order paint() draws them: title, fixed space, message if any,
    // then a gap and each change line followed by changeGap.
    int height = titleRowHeight + fixedHeight;

    if (message.isNotEmpty())
        height += dialog_card::heightOf (messageLayout);

    if (! changeLayouts.empty())
    {
        height += ui_core::spacing()[6];
        for (const auto& line : changeLayouts)
            height += dialog_card::heightOf (line) + changeGap;
    }

    setSize (width, height);
}

void UpdateCheckDialog::showOutcome (const UpdateCheckOutcome& outcome)
{
    if (outcome.readable)
    {
        setDownloadAddress (outcome.downloadAddress);
        downloadButton.setVisible (downloadAddress.isNotEmpty());
        // Showing or hiding the download button does not call resized(), and the size may not
        // change, so the buttons are placed again here.
        resized(); // the buttons move even when the size stays
        updateSize();
        repaint();
    }

    setTitle (outcome.title);
    setMessage (outcome.message);

    // An empty list of changes keeps the lines set before; they are replaced only by an outcome
    // that lists changes.
    if (! outcome.changes.isEmpty())
    {
        setChanges (outcome.changes);
        updateSize();
        repaint();
    }
}

void UpdateCheckDialog::resized()
{
    const auto content = dialog_card::contentArea (getLocalBounds());

    // The width here can differ from the one updateSize() assumed when the dialog is given another
    // width.
    if (content.getWidth() != laidOutWidth)
        layOutTexts (content.getWidth());

    const auto row = dialog_card::buttonRow (content);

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
    dialog_card::RowPainter rows (g,
                                  content.withTrimmedBottom (gapAboveButtons + dialog_card::buttonRowHeight));

    rows.title (title, titleRowHeight);
    rows.gap (ui_core::spacing()[7]);

    if (message.isNotEmpty())
        rows.text (messageLayout);

    if (! changeLayouts.empty())
    {
        rows.gap (ui_core::spacing()[6]);
        for (const auto& line : changeLayouts)
        {
            rows.text (line);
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
    // A copy again: onClose usually deletes the overlay that owns this dialog.
    if (auto action = dialog.onClose)
        action();
}
