#include "editor/dialogs/DialogOverlay.h"

DialogOverlay::DialogOverlay (juce::Component& dialogToHold, juce::Point<int> sizeWhenUnsized)
    : dialog (dialogToHold)
    , fallbackSize (sizeWhenUnsized)
{
}

void DialogOverlay::resized()
{
    const bool unsized = dialog.getWidth() == 0 || dialog.getHeight() == 0;
    const auto size = unsized ? fallbackSize : juce::Point<int> (dialog.getWidth(), dialog.getHeight());
    dialog.setBounds (getLocalBounds().withSizeKeepingCentre (size.x, size.y));
}

void DialogOverlay::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == this)
        clickedBesideDialog();
}
