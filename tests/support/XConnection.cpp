/*
 * Lazily opens one test X connection and keeps it for every caller.
 */
#include "XConnection.h"

Display* testXConnection()
{
    static Display* const display = XOpenDisplay (nullptr);
    return display;
}
