#pragma once

/** Prepares the X connection of a test program the way a plug-in host prepares its own, before JUCE
    connects: Xlib set up for threads, an X error handler that reports instead of ending the process,
    and the window-manager atoms a bare server (Xvfb without a window manager) lacks. Does nothing
    without a display. */
void prepareTestDisplay();

/** The number of X errors reported to the test program so far. */
int xErrorsSeen();
