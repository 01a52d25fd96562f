#pragma once

#include <optional>
#include <utility>

/** A plug-in's view, embedded by the host into a window of the test program, seen from the X server.

    Clicks are sent to the view's window as the X server delivers them, so the shared system pointer
    stays where it is. Each call uses an X connection of its own.
*/
class EmbeddedView
{
public:
    /** The deepest mapped window below hostWindow (an X window id), at least two levels down: the view
        the plug-in attached to the host's embedding window. Nothing while the plug-in has not attached
        one. */
    static std::optional<EmbeddedView> find (unsigned long hostWindow);

    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }

    /** A press and release of the left button at a position in the view's own coordinates; false if
        the X server refused to deliver them. */
    bool click (int x, int y) const;

    /** Where a position in the view's own coordinates is on the screen, for input that moves the shared
        pointer (XTest); nothing once the view has gone. */
    std::optional<std::pair<int, int>> onScreen (int x, int y) const;

private:
    EmbeddedView (unsigned long window, int width, int height);

    unsigned long window;
    int width, height;
};
