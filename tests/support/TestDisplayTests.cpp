#include "TestDisplay.h"

#include <gtest/gtest.h>

// After gtest: Xlib defines macros (None, Bool) that gtest uses as names.
#include <X11/Xlib.h>

// Another program's window can vanish between two requests about it; the error that follows must not end
// the test program, as it would not end a plug-in host.
TEST (TestDisplay, AnErrorAboutAVanishedWindowIsReportedAndSurvived)
{
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr) << "the tests run on an X display";

    const auto root = DefaultRootWindow (display);
    const auto window = XCreateSimpleWindow (display, root, 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow (display, window);

    const auto errorsBefore = xErrorsSeen();
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    EXPECT_EQ (XQueryTree (display, window, &rootReturn, &parent, &children, &count), 0);
    XSync (display, False);

    EXPECT_EQ (xErrorsSeen(), errorsBefore + 1);
    XCloseDisplay (display);
}
