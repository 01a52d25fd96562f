#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A transparent layer as large as the window that holds one dialog in its centre. It takes every
    click, so nothing beneath it can be reached while the dialog is open; a click beside the dialog
    counts as declining it. */
class DialogOverlay : public juce::Component
{
public:
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

protected:
    /** `dialog` is a member of the derived overlay; it is only stored here. A dialog without a size is
        centred at `fallbackSize`. */
    DialogOverlay (juce::Component& dialog, juce::Point<int> fallbackSize);

private:
    virtual void clickedBesideDialog() = 0;

    juce::Component& dialog;
    const juce::Point<int> fallbackSize;

    JUCE_DECLARE_NON_COPYABLE (DialogOverlay)
};
