/*
 * Synthesises pointer and key events through XTest on the test connection, then flushes them with
 * XSync and a short message-loop run so that JUCE handles them as device input. Clicks, drags and
 * typing are built from moveTo, button events and press/release pairs of keys. withModifiers wraps
 * an action in modifier key presses and releases.
 */
#include "XInput.h"

#include "XConnection.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

namespace x_input
{
namespace
{
    void deliver()
    {
        // XSync makes the server handle the fake events first, so the 40 ms dispatch loop then
        // delivers what they caused.
        XSync (testXConnection(), False);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (40);
    }

    void sendKey (KeyCode code, bool down)
    {
        XTestFakeKeyEvent (testXConnection(), code, down ? True : False, CurrentTime);
    }

    KeyCode keyCodeFor (const char* keysymName)
    {
        // An unknown keysym name, or a keysym that has no key in the current keymap, gives keycode
        // 0.
        return XKeysymToKeycode (testXConnection(), XStringToKeysym (keysymName));
    }

    // Holds the keys of the modifiers while `action` runs.
    template <typename Action>
    void withModifiers (juce::ModifierKeys modifiers, Action&& action)
    {
        std::vector<KeyCode> held;

        if (modifiers.isShiftDown())
            held.push_back (keyCodeFor ("Shift_L"));
        if (modifiers.isCtrlDown())
            held.push_back (keyCodeFor ("Control_L"));
        if (modifiers.isAltDown())
            held.push_back (keyCodeFor ("Alt_L"));

        for (auto code : held)
            sendKey (code, true);

        action();

        // Keys are released in the reverse order of pressing, so with Shift and Ctrl held, Ctrl
        // goes up first.
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            sendKey (*it, false);
    }
} // namespace

bool available()
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return testXConnection() != nullptr &&
           XTestQueryExtension (testXConnection(), &eventBase, &errorBase, &major, &minor) == True;
}

void moveTo (juce::Point<int> screenPosition)
{
    // Screen -1 means the current screen, and the position is in absolute root coordinates.
    XTestFakeMotionEvent (testXConnection(), -1, screenPosition.x, screenPosition.y, CurrentTime);
    deliver();
}

void moveTo (juce::Component& target, juce::Point<int> local)
{
    moveTo (target.localPointToGlobal (local));
}

void clickButton (int button)
{
    XTestFakeButtonEvent (testXConnection(), (unsigned int) button, True, CurrentTime);
    deliver();
    XTestFakeButtonEvent (testXConnection(), (unsigned int) button, False, CurrentTime);
    deliver();
}

void doubleClickButton()
{
    // Both press/release pairs are queued before any delivery, so the gap between the clicks does
    // not depend on how long the message loop takes.
    for (int i = 0; i < 2; ++i)
    {
        XTestFakeButtonEvent (testXConnection(), 1, True, CurrentTime);
        XTestFakeButtonEvent (testXConnection(), 1, False, CurrentTime);
    }

    deliver();
}

void drag (juce::Point<int> from, juce::Point<int> to)
{
    constexpr int steps = 12;
    moveTo (from);
    XTestFakeButtonEvent (testXConnection(), 1, True, CurrentTime);
    deliver();

    // With integer division, a drag from (0,0) to (100,0) has its first step at x=8, and step 12
    // lands exactly on x=100.
    for (int step = 1; step <= steps; ++step)
        moveTo (from + (to - from) * step / steps);

    XTestFakeButtonEvent (testXConnection(), 1, False, CurrentTime);
    deliver();
}

void click (juce::Component& target, juce::Point<int> local, int button)
{
    moveTo (target, local);
    clickButton (button);
}

void clickCentre (juce::Component& target, int button)
{
    click (target, target.getLocalBounds().getCentre(), button);
}

void type (const juce::String& text)
{
    auto* display = testXConnection();

    for (auto character : text)
    {
        // Apart from space, each character is used directly as its keysym, and a character with no
        // key is skipped.
        const auto keysym = character == ' ' ? XStringToKeysym ("space") : (KeySym) character;
        const auto code = XKeysymToKeycode (display, keysym);

        if (code == 0)
            continue;

        // A keysym that is not the key's first level needs Shift (capitals, most punctuation).
        const bool shifted = XkbKeycodeToKeysym (display, code, 0, 0) != keysym;
        // Shift is held when level 0 of the key is not the wanted keysym; for example, 'A' shares
        // its key with 'a'.
        withModifiers (shifted ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier)
                               : juce::ModifierKeys(),
                       [&]
                       {
                           sendKey (code, true);
                           sendKey (code, false);
                       });
        // Each character is delivered on its own, so typing 15 characters takes at least 600 ms.
        deliver();
    }
}

void pressKey (const char* keysymName, juce::ModifierKeys modifiers)
{
    const auto code = keyCodeFor (keysymName);
    withModifiers (modifiers,
                   [&]
                   {
                       sendKey (code, true);
                       sendKey (code, false);
                   });
    deliver();
}
} // namespace x_input
