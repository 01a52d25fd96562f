#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Drives components the way a user does: mouse events enter through the window's peer, so JUCE's own
    dispatch (hit testing, enter/exit, drag tracking, button click rules) runs as with a real mouse.
    The system pointer is moved along, because JUCE asks it for the current position.
*/
namespace user_input
{
/** A desktop window holding the component under test; it is removed from the desktop on destruction. */
class TestWindow
{
public:
    explicit TestWindow (juce::Component& content, juce::Point<int> topLeft = {40, 40});
    ~TestWindow();

private:
    juce::Component& content;
};

/** Runs the message loop for a moment, so that queued events and asynchronous calls are delivered. */
void settle (int milliseconds = 30);

void moveTo (juce::Component& target, juce::Point<int> local);
void press (juce::Component& target, juce::Point<int> local, juce::ModifierKeys modifiers = {});
void dragTo (juce::Component& target, juce::Point<int> local, juce::ModifierKeys modifiers = {});
void release (juce::Component& target, juce::Point<int> local);
void click (juce::Component& target, juce::Point<int> local, juce::ModifierKeys modifiers = {});
void clickCentre (juce::Component& target);

/** Paints the component and its children into an image of its size. */
juce::Image render (juce::Component& component);
} // namespace user_input
