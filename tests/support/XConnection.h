#pragma once

#include <X11/Xlib.h>

/** A connection to the display of the test's own, beside JUCE's, for reading what the server shows and
    for sending input as devices do. Opened on first use; null without a display. */
Display* testXConnection();
