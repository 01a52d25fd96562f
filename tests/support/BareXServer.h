#pragma once

/** Lets test windows open on an X server without a window manager; does nothing without a display. */
void prepareBareXServer();
