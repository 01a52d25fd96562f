#include "TestDisplay.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <initializer_list>

namespace
{
std::atomic<int> errorCount{0};

// JUCE installs an X error handler only in a standalone application; inside a plug-in the host's handler
// is in place. Without one, Xlib's default handler ends the process on any error, and errors happen
// that no program can avoid: JUCE asks the server about the window holding the keyboard focus, which
// may belong to another program on the shared display and vanish between the two requests (BadWindow).
// Like a host, the test program reports such an error and goes on.
int reportXError (Display* display, XErrorEvent* event)
{
    char text[128] = {};
    XGetErrorText (display, event->error_code, text, sizeof (text));
    std::fprintf (stderr, "X error reported, not fatal: %s (request %d, resource 0x%lx)\n", text,
                  event->request_code, event->resourceid);
    errorCount.fetch_add (1);
    return 0;
}
} // namespace

void prepareTestDisplay()
{
    // Must precede every other Xlib call of the process: JUCE locks its display from more than one thread.
    XInitThreads();
    XSetErrorHandler (reportXError);

    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    // JUCE looks these atoms up with "only if exists" and sends them with every new window, which a bare
    // server rejects. Interning them once lets test windows open; the connection stays open so the
    // server keeps the atoms for the life of the test program.
    for (const auto* name :
         {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
          "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
        XInternAtom (display, name, False);

    XSync (display, False);
}

int xErrorsSeen()
{
    return errorCount.load();
}
