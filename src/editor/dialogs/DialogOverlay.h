#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** A transparent layer as large as the window that holds one dialog in its centre. It takes every
    click, so nothing beneath it can be reached while the dialog is open; a click beside the dialog
    counts as declining it.

    The dialog never reaches past the window: it is cut to the window, less a margin on each side, and
    grows back to the size it asked for when the window grows. The size the dialog gives itself is the
    size it asks for; the cut size is only lent to it. */
class DialogOverlay : public juce::Component
{
public:
    /** The room kept free between the dialog and each edge of the window. */
    static constexpr int edgeMargin = 8;

    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void childBoundsChanged (juce::Component* child) override;

protected:
    /** `dialog` is a member of the derived overlay; it is only stored here. A dialog without a size is
        centred at `fallbackSize`. */
    DialogOverlay (juce::Component& dialog, juce::Point<int> fallbackSize);

private:
    virtual void clickedBesideDialog() = 0;

    juce::Point<int> sizeAskedFor() const;
    void placeDialog();

    juce::Component& dialog;
    const juce::Point<int> fallbackSize;
    std::optional<juce::Point<int>> wantedSize; // read from the dialog when first placed
    bool placing = false;

    JUCE_DECLARE_NON_COPYABLE (DialogOverlay)
};
