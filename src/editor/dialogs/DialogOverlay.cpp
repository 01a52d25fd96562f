/*
 * Keeps one dialog centred in the overlay and cut to fit. The dialog's own size is remembered as
 * wantedSize, and each placement clamps it to the overlay less edgeMargin. childBoundsChanged
 * tells the overlay's own setBounds, marked by `placing`, from the dialog resizing itself, which
 * becomes the new wanted size.
 */
#include "editor/dialogs/DialogOverlay.h"

DialogOverlay::DialogOverlay (juce::Component& dialogToHold, juce::Point<int> sizeWhenUnsized)
    : dialog (dialogToHold)
    , fallbackSize (sizeWhenUnsized)
{
}

juce::Point<int> DialogOverlay::sizeAskedFor() const
{
    const bool unsized = dialog.getWidth() == 0 || dialog.getHeight() == 0;
    return unsized ? fallbackSize : juce::Point<int> (dialog.getWidth(), dialog.getHeight());
}

void DialogOverlay::placeDialog()
{
    // The first placement reads the dialog's size; later calls reuse it.
    if (! wantedSize.has_value())
        wantedSize = sizeAskedFor();

    // Not yet in a window: cutting the dialog to nothing would only make it lay its texts out for nothing.
    if (getLocalBounds().isEmpty())
        return;

    const auto room = getLocalBounds().reduced (edgeMargin);
    // Set while setBounds runs, so that childBoundsChanged does not take the cut size as the size
    // asked for.
    const juce::ScopedValueSetter<bool> busy (placing, true);
    dialog.setBounds (getLocalBounds().withSizeKeepingCentre (juce::jmin (wantedSize->x, room.getWidth()),
                                                              juce::jmin (wantedSize->y, room.getHeight())));
}

void DialogOverlay::resized()
{
    placeDialog();
}

void DialogOverlay::childBoundsChanged (juce::Component* child)
{
    if (child != &dialog || placing)
        return;

    wantedSize = sizeAskedFor();
    placeDialog();
}

void DialogOverlay::mouseDown (const juce::MouseEvent& e)
{
    // Only a press on the overlay itself counts, not one on the dialog.
    if (e.eventComponent == this)
        clickedBesideDialog();
}
