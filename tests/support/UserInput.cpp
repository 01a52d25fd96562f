#include "UserInput.h"

#include <gtest/gtest.h>

namespace user_input
{
namespace
{
    void send (juce::Component& target, juce::Point<int> local, juce::ModifierKeys modifiers)
    {
        auto* peer = target.getPeer();
        jassert (peer != nullptr); // the component must be inside a TestWindow

        const auto screen = target.localPointToGlobal (local);
        juce::Desktop::getInstance().setMousePosition (screen);
        juce::ModifierKeys::currentModifiers = modifiers;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                peer->globalToLocal (screen.toFloat()), modifiers,
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    }
} // namespace

TestWindow::TestWindow (juce::Component& c, juce::Point<int> topLeft)
    : content (c)
{
    content.setTopLeftPosition (topLeft);
    content.addToDesktop (0);
    content.setVisible (true);

    // Popup menus close at once when the application does not have the keyboard focus. Another program
    // on the shared display may take the focus between the request and its arrival, so it is asked for
    // again until it stays.
    const auto hasFocus = [this]
    { return juce::Process::isForegroundProcess() && content.getPeer()->isFocused(); };
    constexpr int focusTimeoutMs = 10000, askAgainMs = 250;

    for (int waited = 0; ! hasFocus(); waited += 10)
    {
        if (waited >= focusTimeoutMs)
        {
            ADD_FAILURE() << "The test window did not get the keyboard focus within " << focusTimeoutMs
                          << " ms: another program on the display keeps it.";
            break;
        }

        if (waited % askAgainMs == 0)
            content.toFront (true);

        settle (10);
    }

    settle (20);
}

TestWindow::~TestWindow()
{
    content.removeFromDesktop();
    settle (10);
}

void settle (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

void moveTo (juce::Component& target, juce::Point<int> local)
{
    send (target, local, {});
    settle();
}

void press (juce::Component& target, juce::Point<int> local, juce::ModifierKeys modifiers)
{
    moveTo (target, local);
    send (target, local, modifiers.withFlags (juce::ModifierKeys::leftButtonModifier));
}

void dragTo (juce::Component& target, juce::Point<int> local, juce::ModifierKeys modifiers)
{
    // No message loop here: the pointer moves reported by the system would not carry the button.
    send (target, local, modifiers.withFlags (juce::ModifierKeys::leftButtonModifier));
}

void release (juce::Component& target, juce::Point<int> local)
{
    send (target, local, {});
    settle();
}

void click (juce::Component& target, juce::Point<int> local, juce::ModifierKeys modifiers)
{
    press (target, local, modifiers);
    release (target, local);
}

void clickCentre (juce::Component& target)
{
    click (target, target.getLocalBounds().getCentre());
}

juce::Image render (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()),
                       juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}
} // namespace user_input
