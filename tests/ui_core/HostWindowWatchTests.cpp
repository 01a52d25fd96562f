// The watch with which a text field follows the keyboard focus and the place of a plug-in's window that sits
// in a host's window: here the host's window is a plain X window of the test's own, holding a component
// of JUCE's as a host holds a plug-in's window.
#include "MessageLoop.h"
#include "TestDisplay.h"

#include "ui_core/widgets/HostWindowWatch.h"

#include <gtest/gtest.h>

// Xlib last: its macros clash with names in the headers above.
#include "XConnection.h"

#include <X11/Xlib.h>
#include <unistd.h>

using Place = ui_core::HostWindowWatch::Place;

namespace
{
class WatchedPluginWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (display, nullptr);
        host = XCreateSimpleWindow (display, DefaultRootWindow (display), 40, 40, 300, 200, 0, 0, 0);
        XMapWindow (display, host);
        XSync (display, False);

        plugin.setBounds (10, 10, 200, 100);
        plugin.addToDesktop (0, (void*) host);
        plugin.setVisible (true);
        ASSERT_TRUE (pumpUntil ([this] { return isViewable (pluginWindow()); }, 10000));

        watch = ui_core::HostWindowWatch::create (plugin);
        ASSERT_NE (watch, nullptr);
    }

    void TearDown() override
    {
        watch.reset();
        plugin.removeFromDesktop();

        for (auto window = made.rbegin(); window != made.rend(); ++window) // inner windows first
            XDestroyWindow (display, *window);

        XDestroyWindow (display, host);
        XSync (display, False);
    }

    Window pluginWindow() { return (Window) (juce::pointer_sized_uint) plugin.getPeer()->getNativeHandle(); }

    Window makeWindow (Window parent)
    {
        const auto window = XCreateSimpleWindow (display, parent, 0, 0, 20, 20, 0, 0, 0);
        XMapWindow (display, window);
        XSync (display, False);
        made.push_back (window);
        return window;
    }

    bool isViewable (Window window)
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    Display* const display = testXConnection();
    Window host = 0;
    std::vector<Window> made;
    juce::Component plugin;
    std::unique_ptr<ui_core::HostWindowWatch> watch;
};
} // namespace

TEST (HostWindowWatch, IsNotMadeForATopLevelWindowOfOurOwn)
{
    juce::Component window;
    window.setBounds (40, 40, 100, 100);
    window.addToDesktop (0);
    window.setVisible (true);
    EXPECT_EQ (ui_core::HostWindowWatch::create (window), nullptr);
}

TEST_F (WatchedPluginWindow, TellsWhereAWindowIs)
{
    const auto besidePlugin = makeWindow (host); // as the focus window of a GTK host's top-level window
    const auto deeper = makeWindow (besidePlugin);
    const auto otherProgram = makeWindow (DefaultRootWindow (display));

    const struct
    {
        const char* what;
        Window window;
        Place place;
    } cases[] = {
        {"the plug-in's window", pluginWindow(), Place::pluginWindow},
        {"the host's top-level window", host, Place::hostWindow},
        {"a window of the host's beside the plug-in's", besidePlugin, Place::hostWindow},
        {"a window inside that", deeper, Place::hostWindow},
        {"another program's window", otherProgram, Place::elsewhere},
        {"the root", DefaultRootWindow (display), Place::elsewhere},
        {"no window", None, Place::elsewhere},
        {"the pointer's window", PointerRoot, Place::elsewhere},
    };

    for (const auto& c : cases)
        EXPECT_EQ (watch->placeOf ((juce::uint32) c.window), c.place) << c.what;
}

TEST_F (WatchedPluginWindow, AWindowThatHasGoneIsElsewhereWithoutAnError)
{
    // The keys' window may close between the question which window has them and the walk up from it; the
    // host's error handler, which may end the host, must not hear of it.
    const auto gone = makeWindow (host);
    const auto inside = makeWindow (gone);
    XDestroyWindow (display, gone);
    XSync (display, False);
    made.clear();

    const auto errorsBefore = xErrorsSeen();
    EXPECT_EQ (watch->placeOf ((juce::uint32) gone), Place::elsewhere);
    EXPECT_EQ (watch->placeOf ((juce::uint32) inside), Place::elsewhere);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100); // errors arrive with the events
    EXPECT_EQ (xErrorsSeen(), errorsBefore);
}

TEST_F (WatchedPluginWindow, ReportsTheFocusLeavingAndArriving)
{
    // From the host's window, whatever had the keys before (a window shown by JUCE may take them). The
    // watch hears of that change too, late on a slow machine: the counting starts once it has gone quiet.
    int left = 0, arrived = 0;
    watch->onFocusLeft = [&] { ++left; };
    watch->onFocusArrived = [&] { ++arrived; };

    XSetInputFocus (display, host, RevertToParent, CurrentTime);
    XSync (display, False);
    for (int heard = -1; heard != left + arrived;)
    {
        heard = left + arrived;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    }
    left = arrived = 0;

    XSetInputFocus (display, pluginWindow(), RevertToParent, CurrentTime);
    XSync (display, False);
    EXPECT_TRUE (pumpUntil ([&] { return arrived > 0; }, 10000));
    EXPECT_EQ (watch->focusPlace(), Place::pluginWindow);
    EXPECT_EQ (left, 0);

    XSetInputFocus (display, host, RevertToParent, CurrentTime);
    XSync (display, False);
    EXPECT_TRUE (pumpUntil ([&] { return left > 0; }, 10000));
    EXPECT_EQ (watch->focusPlace(), Place::hostWindow);
}

TEST_F (WatchedPluginWindow, AnEndedWatchIsLeftAloneByTheLoopPassThatEndedIt)
{
    // The event loop gathers the callbacks of all ready descriptors before it calls them: a descriptor's
    // callback that comes first (a lower descriptor) may end the watch whose own callback follows.
    int pipeEnds[2] = {};
    watch.reset();
    ASSERT_EQ (pipe (pipeEnds), 0);
    watch = ui_core::HostWindowWatch::create (plugin);
    ASSERT_NE (watch, nullptr);

    juce::LinuxEventLoop::registerFdCallback (pipeEnds[0],
                                              [&] (int)
                                              {
                                                  char byte = 0;
                                                  [[maybe_unused]] const auto read =
                                                      ::read (pipeEnds[0], &byte, 1);
                                                  watch.reset();
                                              });

    // Both ready at once: the pipe, and a focus change that the watch hears of.
    XSetInputFocus (display, host, RevertToParent, CurrentTime);
    XSync (display, False);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    XSetInputFocus (display, pluginWindow(), RevertToParent, CurrentTime);
    XSync (display, False);
    juce::Thread::sleep (50);
    [[maybe_unused]] const auto written = ::write (pipeEnds[1], "x", 1);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    juce::LinuxEventLoop::unregisterFdCallback (pipeEnds[0]);
    ::close (pipeEnds[0]);
    ::close (pipeEnds[1]);
    EXPECT_EQ (watch, nullptr);
}

TEST_F (WatchedPluginWindow, ReportsOnceWhenThePluginWindowLeavesItsPlace)
{
    const struct
    {
        const char* what;
        std::function<void (Display*, Window host)> change;
    } changes[] = {
        {"the host's window moved", [] (Display* d, Window w) { XMoveWindow (d, w, 90, 70); }},
        {"the host's window hidden", [] (Display* d, Window w) { XUnmapWindow (d, w); }},
    };

    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.what);
        XMoveWindow (display, host, 40, 40);
        XMapWindow (display, host);
        XSync (display, False);
        ASSERT_TRUE (pumpUntil ([this] { return isViewable (pluginWindow()); }, 10000));

        watch = ui_core::HostWindowWatch::create (plugin);
        ASSERT_NE (watch, nullptr);
        int reports = 0;
        watch->onPlaceChanged = [&] { ++reports; };
        watch->watchPlace();

        // Restacking and resizing the host's window around the plug-in's leave its place as it was.
        XRaiseWindow (display, host);
        XResizeWindow (display, host, 320, 220);
        XSync (display, False);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
        EXPECT_EQ (reports, 0);

        c.change (display, host);
        XSync (display, False);
        EXPECT_TRUE (pumpUntil ([&] { return reports > 0; }, 10000));

        XMoveWindow (display, host, 40, 40);
        XSync (display, False);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        EXPECT_EQ (reports, 1);
    }
}
