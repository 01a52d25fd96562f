#include "ui_core/widgets/FloatingTextFieldWindow.h"

namespace ui_core
{
FloatingTextFieldWindow::FloatingTextFieldWindow (juce::TextEditor& fieldToHold,
                                                  juce::Rectangle<int> screenBounds, float scale,
                                                  juce::Image backdropImage)
    : field (&fieldToHold)
    , backdrop (std::move (backdropImage))
{
    setOpaque (true);
    setBounds (screenBounds);
    fieldToHold.setTopLeftPosition (0, 0);
    fieldToHold.setTransform (juce::AffineTransform::scale (scale));
    addAndMakeVisible (fieldToHold);

    // Unmanaged by the window manager, so it sits exactly over the field, undecorated and at once mapped.
    addToDesktop (juce::ComponentPeer::windowIsTemporary);
    setAlwaysOnTop (true);
    setVisible (true);
    takeKeys();
}

FloatingTextFieldWindow::~FloatingTextFieldWindow()
{
    if (field != nullptr && field->getParentComponent() == this)
        removeChildComponent (field);
}

void FloatingTextFieldWindow::takeKeys()
{
    toFront (true); // asks the server for the keys even where JUCE believes that the field has them

    if (field != nullptr && field->getParentComponent() == this)
        field->grabKeyboardFocus();
}

void FloatingTextFieldWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    g.drawImage (backdrop, getLocalBounds().toFloat());
}
} // namespace ui_core
