// A bare X server (Xvfb without a window manager) lacks some window-manager atoms that JUCE looks up
// with "only if exists" and then sends with every new window, which the server rejects. Interning
// them once, before JUCE connects, lets test windows open. The connection stays open so the server
// keeps the atoms for the life of the test program.
#include "BareXServer.h"

#include <X11/Xlib.h>

#include <initializer_list>

void prepareBareXServer()
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    for (const auto* name :
         {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
          "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
        XInternAtom (display, name, False);

    XSync (display, False);
}
