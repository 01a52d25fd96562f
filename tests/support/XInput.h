#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Pointer and keyboard input through the X server's XTest extension: events arrive as from real devices,
    so the window manager, focus rules and JUCE's own event handling all take part. Each call runs the
    message loop briefly afterwards, so that the events are delivered. Programs using it move the shared
    pointer and focus, so they run alone (SERIAL). */
namespace x_input
{
/** Whether the server offers XTest. */
bool available();

void moveTo (juce::Point<int> screenPosition);
void moveTo (juce::Component& target, juce::Point<int> local);

/** Presses and releases a button (1 left, 2 middle, 3 right) where the pointer is. */
void clickButton (int button = 1);

/** Two left clicks where the pointer is, sent together so that they make a double-click however busy
    the machine is. */
void doubleClickButton();

/** Presses the left button at one screen position, moves the pointer with the button held to another in
    small steps, as a hand drags, and releases it there. */
void drag (juce::Point<int> from, juce::Point<int> to);

/** Moves the pointer to the point and clicks there. */
void click (juce::Component& target, juce::Point<int> local, int button = 1);
void clickCentre (juce::Component& target, int button = 1);

/** Types printable ASCII text into the window holding the keyboard focus, with Shift where needed. */
void type (const juce::String& text);

/** Presses a key by its X keysym name ("Return", "Escape", "BackSpace", "s"...), holding the modifiers. */
void pressKey (const char* keysymName, juce::ModifierKeys modifiers = {});
} // namespace x_input
