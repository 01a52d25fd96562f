#pragma once

#include "editor/dialogs/DialogOverlay.h"
#include "ui_core/widgets/TextButton.h"

#include <functional>
#include <vector>

struct UpdateCheckOutcome;

/** Shows the progress and the result of an update check: a title, a message, the release's changes as
    a bulleted list and the buttons Close and (when a download is offered) Download. Its height follows
    its content (updateSize); given less, it cuts the content and keeps the buttons at its bottom. The
    texts are laid out when they or the width change, never while painting: the window around it
    repaints many times a second. It only reports the buttons; its owner closes it. */
class UpdateCheckDialog : public juce::Component
{
public:
    static constexpr int width = 380, initialHeight = 160;

    /** A release lists its changes in a few lines; a longer list is cut here, followed by a line that
        says how many more there are, so the dialog stays small enough to read and quick to paint. */
    static constexpr int maxShownChanges = 15;

    UpdateCheckDialog();

    /** Each stores the text, sizes the dialog to its content and repaints. The title is also the
        dialog's accessible title. */
    void setTitle (const juce::String& text);
    void setMessage (const juce::String& text);

    /** These only store; updateSize() and a repaint show the change. Of the changes, at most
        maxShownChanges are shown (getChangeLines). */
    void setChanges (const juce::StringArray& list);
    void setDownloadAddress (const juce::String& address);

    /** Keeps the position and sets the size that the title, message and changes need. */
    void updateSize();

    /** Shows the evaluated answer of a check: the download button when a download is offered, then the
        texts and, where the outcome lists them, the changes. */
    void showOutcome (const UpdateCheckOutcome& outcome);

    std::function<void()> onClose;                                ///< Close, or a click beside the dialog.
    std::function<void (const juce::String& address)> onDownload; ///< Download, with the download address.

    const juce::String& getTitleText() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }
    const juce::StringArray& getChanges() const noexcept { return changes; }
    const juce::StringArray& getChangeLines() const noexcept { return changeLines; } ///< As shown.
    const juce::String& getDownloadAddress() const noexcept { return downloadAddress; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void layOutTexts (int textWidth);

    juce::String title{"Update Check"}, message;
    juce::StringArray changes, changeLines;
    juce::String downloadAddress;

    // The texts as laid out for a text width of laidOutWidth.
    int laidOutWidth = -1;
    int titleRowHeight = 0;
    juce::TextLayout messageLayout;
    std::vector<juce::TextLayout> changeLayouts;

    ui_core::TextButton closeButton{"closeBtn"}, downloadButton{"downloadBtn"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateCheckDialog)
};

/** The update dialog over the whole window. */
class UpdateCheckOverlay : public DialogOverlay
{
public:
    UpdateCheckOverlay();

    UpdateCheckDialog& getDialog() noexcept { return dialog; }

private:
    void clickedBesideDialog() override;

    UpdateCheckDialog dialog;
};
