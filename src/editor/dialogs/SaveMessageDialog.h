#pragma once

#include "editor/dialogs/DialogOverlay.h"
#include "ui_core/widgets/TextButton.h"

#include <functional>

/** What a save has to tell or ask in the window: a title, a wrapped message and, at the bottom right, an
    optional confirming button ("confirmBtn") beside the declining one ("declineBtn"). Escape declines.
    Its height follows the message. It only reports the choice; its owner closes it. */
class SaveMessageDialog : public juce::Component
{
public:
    static constexpr int width = 380;

    /** Without `confirmText` only the declining button is shown. */
    SaveMessageDialog (const juce::String& title, const juce::String& message,
                       const juce::String& declineText, const juce::String& confirmText = {});

    std::function<void()> onConfirm;
    std::function<void()> onDecline; ///< The declining button, Escape or a click beside the dialog.

    const juce::String& getTitleText() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }

    void decline();

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    juce::TextLayout layoutMessage() const;

    const juce::String title, message;
    ui_core::TextButton confirmButton{"confirmBtn"}, declineButton{"declineBtn"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveMessageDialog)
};

/** A save's message over the whole window. */
class SaveMessageOverlay : public DialogOverlay
{
public:
    SaveMessageOverlay (const juce::String& title, const juce::String& message,
                        const juce::String& declineText, const juce::String& confirmText = {});

    SaveMessageDialog& getDialog() noexcept { return dialog; }

private:
    void clickedBesideDialog() override;

    SaveMessageDialog dialog;
};
