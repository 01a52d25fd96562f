#pragma once

#include <juce_graphics/juce_graphics.h>

/** The windows of a hosted plug-in as Windows has them: the plug-in's view inside the host's window, what
    the screen shows of it, and clicks delivered to it as the system delivers a user's. */
namespace native_windows
{
/** The deepest visible window below the host's window (an HWND): the view the plug-in attached to the
    window the host handed it. Null while there is none. */
void* pluginViewIn (void* hostWindow);

/** The window's size in physical pixels; empty for a window that does not exist. */
juce::Rectangle<int> boundsOnScreen (void* window);

/** What the screen shows in the window's rectangle, in physical pixels. */
juce::Image screenPixels (void* window);

/** Posts a press and release of the left button at a position in the window's own physical pixels; false
    if the system refused them. */
bool postClick (void* window, juce::Point<int> position);
} // namespace native_windows
