#include "ui_core/widgets/FloatingTextFieldWindow.h"

#include "ui_core/widgets/HostWindowEmbedding.h"

namespace ui_core
{
namespace
{
    constexpr int askingInterval = 20, askingDuration = 3000; // milliseconds
} // namespace

FloatingTextFieldWindow::FloatingTextFieldWindow (juce::TextEditor& fieldToHold,
                                                  juce::Rectangle<int> screenBounds,
                                                  juce::Image backdropImage)
    : field (&fieldToHold)
    , backdrop (std::move (backdropImage))
{
    setOpaque (true);
    setBounds (screenBounds);
    addAndMakeVisible (fieldToHold);
    fieldToHold.addListener (this);

    // Unmanaged by the window manager, so it sits exactly over the field, undecorated and at once mapped.
    addToDesktop (juce::ComponentPeer::windowIsTemporary);
    setAlwaysOnTop (true);
    setVisible (true);
    toFront (true);
    fieldToHold.grabKeyboardFocus();
    startTimer (askingInterval);
}

FloatingTextFieldWindow::~FloatingTextFieldWindow()
{
    if (field != nullptr)
    {
        field->removeListener (this);

        if (field->getParentComponent() == this)
            removeChildComponent (field);
    }
}

void FloatingTextFieldWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    g.drawImage (backdrop, getLocalBounds().toFloat());
}

void FloatingTextFieldWindow::resized()
{
    if (field != nullptr && field->getParentComponent() == this)
        field->setBounds (getLocalBounds());
}

void FloatingTextFieldWindow::timerCallback()
{
    if (field == nullptr || field->getParentComponent() != this ||
        juce::Time::getMillisecondCounter() - askingSince > (juce::uint32) askingDuration)
    {
        stopAsking();
        return;
    }

    if (! holdsKeyboardFocus (*this) || ! field->hasKeyboardFocus (false))
    {
        toFront (false);
        field->grabKeyboardFocus();
    }
}

void FloatingTextFieldWindow::textEditorTextChanged (juce::TextEditor&)
{
    stopAsking();
}

void FloatingTextFieldWindow::stopAsking()
{
    asking = false;
    stopTimer();
}
} // namespace ui_core
