#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ui_core
{
/** Follows where the keyboard focus goes from a plug-in's window that sits inside a host's window, and
    whether that window leaves its place on the screen.

    It asks the X server only when it is asked, or when the server reports a change: while nothing
    changes it sends nothing. It talks to the server on a connection of its own, so that the server's
    reports reach it whatever JUCE does with its own connection, and so that a question about another
    program's window that has just closed comes back to it as a failed answer, never as an error to the
    host's error handler. X11 only: elsewhere create() gives nullptr. */
class HostWindowWatch
{
public:
    /** Where a window is, and so where the keys go when it has the focus. */
    enum class Place
    {
        pluginWindow,   ///< the plug-in's window that shows the watched component
        floatingWindow, ///< the window of ours given to watchFocusOf()
        hostWindow,     ///< the host's top-level window or a window inside it
        elsewhere       ///< another program's window, the window manager's, the root or none
    };

    /** A watch of the window that shows the component; nullptr when that window does not sit in a host's
        window or the display cannot be reached. */
    static std::unique_ptr<HostWindowWatch> create (const juce::Component& shown);

    virtual ~HostWindowWatch() = default;

    /** Where the keyboard focus is now. */
    virtual Place focusPlace() = 0;

    /** Where the window with this X id is; a window that no longer exists is elsewhere. */
    virtual Place placeOf (juce::uint32 window) = 0;

    /** Whether the pointer is now within the area, given in logical screen coordinates. */
    virtual bool pointerWithin (juce::Rectangle<int> screenArea) = 0;

    /** Also reports the focus changes of this top-level window of ours (none for nullptr). */
    virtual void watchFocusOf (const juce::Component* floatingWindow) = 0;

    /** From now on reports once when the plug-in's window moves on the screen or stops being shown:
        when it, or any of the windows that hold it, moves, hides or closes. */
    virtual void watchPlace() = 0;

    /** The plug-in's window or the floating window lost the keyboard focus. */
    std::function<void()> onFocusLeft;

    /** The plug-in's window got the keyboard focus. */
    std::function<void()> onFocusArrived;

    /** After watchPlace(): the plug-in's window moved or stopped being shown. */
    std::function<void()> onPlaceChanged;
};
} // namespace ui_core
