/*
 * Finds the window a plug-in mapped below a host's window in the X server's window tree, and sends
 * it synthetic left-button clicks or maps its positions to the screen. find walks the tree
 * depth-first from the host window through findDeepest and keeps the deepest viewable window.
 * click and onScreen then work on that window id alone. Each public call opens its own display
 * connection and closes it on return, so the calls share no connection state.
 */
#include "EmbeddedView.h"

#include <X11/Xlib.h>

#include <memory>

namespace
{
using DisplayConnection = std::unique_ptr<Display, decltype (&XCloseDisplay)>;

// XOpenDisplay with a null name uses the DISPLAY environment variable. A null result means no
// server was reached, and the deleter is not run on it.
DisplayConnection openDisplay()
{
    return {XOpenDisplay (nullptr), &XCloseDisplay};
}

struct Found
{
    Window window = 0;
    // Starts at -1 so that any viewable child at depth 1 replaces the empty result.
    int depth = -1;
};

// The deepest mapped descendant of window; ties go to the first in stacking order.
void findDeepest (Display* display, Window window, int depth, Found& found)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int numChildren = 0;

    if (XQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
        return;

    for (unsigned int i = 0; i < numChildren; ++i)
    {
        XWindowAttributes attributes{};

        if (XGetWindowAttributes (display, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable)
            continue;

        // Strictly greater, so a later window at an equal depth keeps the earlier one.
        if (depth + 1 > found.depth)
            found = {children[i], depth + 1};

        // Descends only below viewable children. An unmapped window hides its whole subtree.
        findDeepest (display, children[i], depth + 1, found);
    }

    if (children != nullptr)
        XFree (children);
}

bool sendButton (Display* display, Window window, int type, int x, int y)
{
    XWindowAttributes attributes{};

    if (XGetWindowAttributes (display, window, &attributes) == 0)
        return false;

    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates (display, window, attributes.root, x, y, &rootX, &rootY, &child);

    XEvent event{};
    auto& button = event.xbutton;
    button.type = type;
    button.display = display;
    button.window = window;
    button.root = attributes.root;
    button.subwindow = 0;
    button.time = CurrentTime;
    button.x = x;
    button.y = y;
    button.x_root = rootX;
    button.y_root = rootY;
    // A release carries Button1Mask because the button was down just before it, as in a real
    // release.
    button.state = type == ButtonRelease ? Button1Mask : 0;
    button.button = Button1;
    button.same_screen = True;

    // With propagate False, the event goes only to clients that selected press or release events
    // on this window itself.
    return XSendEvent (display, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                       &event) != 0;
}
} // namespace

EmbeddedView::EmbeddedView (unsigned long w, int viewWidth, int viewHeight)
    : window (w)
    , width (viewWidth)
    , height (viewHeight)
{
}

std::optional<EmbeddedView> EmbeddedView::find (unsigned long hostWindow)
{
    const auto display = openDisplay();

    if (display == nullptr)
        return std::nullopt;

    Found found;
    findDeepest (display.get(), hostWindow, 0, found);
    XWindowAttributes attributes{};

    // JUCE's hosting maps a window for embedding into the host's window, and the plug-in its view into that.
    if (found.depth < 2 || XGetWindowAttributes (display.get(), found.window, &attributes) == 0)
        return std::nullopt;

    return EmbeddedView (found.window, attributes.width, attributes.height);
}

bool EmbeddedView::click (int x, int y) const
{
    const auto display = openDisplay();

    if (display == nullptr)
        return false;

    // The release is sent only if the press went through. XSync makes the server process both
    // before the connection closes.
    const bool sent = sendButton (display.get(), window, ButtonPress, x, y) &&
                      sendButton (display.get(), window, ButtonRelease, x, y);
    XSync (display.get(), False);
    return sent;
}

std::optional<std::pair<int, int>> EmbeddedView::onScreen (int x, int y) const
{
    const auto display = openDisplay();
    XWindowAttributes attributes{};

    if (display == nullptr || XGetWindowAttributes (display.get(), window, &attributes) == 0)
        return std::nullopt;

    int screenX = 0, screenY = 0;
    Window child = 0;
    XTranslateCoordinates (display.get(), window, attributes.root, x, y, &screenX, &screenY, &child);
    return std::pair (screenX, screenY);
}
