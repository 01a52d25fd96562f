// Typing into the plug-in window's text fields through the X server, with the built VST3 loaded through
// JUCE's hosting and its window in a real host window under a window manager (openbox): a host that lets
// the plug-in's window take the keyboard, and one that takes the keyboard back to its own window whenever
// it goes to the plug-in's, as some hosts do. In the second the field floats in a window of its own.
#include "HostedProbe.h"
#include "MessageLoop.h"
#include "ScreenPixels.h"
#include "XInput.h"
#include "XRequestCounts.h"

#include "editor/PluginProcessorEditor.h"
#include "processor/Parameters.h"
#include "settings/ArtistSettings.h"
#include "ui_core/widgets/NumberBox.h"

#include <gtest/gtest.h>

// Xlib last: its macros clash with names in the headers above.
#include "XConnection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h> // the connection's resource mask
#include <X11/Xutil.h>
#include <poll.h>

#include <atomic>
#include <iostream>
#include <set>
#include <thread>

using namespace hosted_probe;

namespace
{
// The longest a step of the user's waits for the window before the test gives up on it.
constexpr juce::uint32 stepMs = 10000;

// A user's hand goes from the mouse to the keys in no less than this; the test types after it, whatever
// the field does meanwhile (see HostedWindow::handReachesTheKeys).
constexpr int handMs = 150;

void pumpFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Whether window lies in ancestor's tree (or is it).
bool isWithin (Display* display, Window window, Window ancestor)
{
    while (window != 0 && window != PointerRoot)
    {
        if (window == ancestor)
            return true;

        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return false;

        if (children != nullptr)
            XFree (children);

        if (parent == root)
            return false;

        window = parent;
    }

    return false;
}

Window focusedWindow (Display* display)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus (display, &focus, &revert);
    return focus;
}

std::vector<Window> childrenOf (Display* display, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return {};

    std::vector<Window> result (children, children + count);

    if (children != nullptr)
        XFree (children);

    return result;
}

Window parentOf (Display* display, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    XQueryTree (display, window, &root, &parent, &children, &count);

    if (children != nullptr)
        XFree (children);

    return parent;
}

// The bits of a window's id that tell which connection made it.
XID clientOf (Window window)
{
    return window & ~testXConnection()->resource_mask;
}

bool isViewable (Display* display, Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

juce::Point<int> screenPositionOf (Display* display, Window window)
{
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
    return {x, y};
}

// openbox on the test's display for the life of the object, the way a user's desktop has a window manager.
class WindowManager
{
public:
    static juce::File executable()
    {
        for (const auto& folder :
             juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
            if (const auto file = juce::File::createFileWithoutCheckingPath (folder).getChildFile ("openbox");
                file.existsAsFile())
                return file;

        return {};
    }

    // Whether a window manager holds the display: it owns the manager selection of screen 0, which the
    // server frees when the manager's connection closes.
    static bool isRunning()
    {
        auto* display = testXConnection();
        return XGetSelectionOwner (display, XInternAtom (display, "WM_S0", False)) != None;
    }

    bool start()
    {
        return process.start (juce::StringArray{executable().getFullPathName(), "--replace", "--sm-disable"},
                              0) &&
               pumpUntil (isRunning, 30000);
    }

    ~WindowManager()
    {
        process.kill();
        process.waitForProcessToFinish (10000);
        pumpUntil ([] { return ! isRunning(); }, stepMs);
    }

private:
    juce::ChildProcess process;
};

// One window manager for the whole program: one that has just started may not manage the first window
// shown after it yet.
class WindowManagerForAllTests : public testing::Environment
{
public:
    void SetUp() override
    {
        if (WindowManager::executable() != juce::File())
        {
            manager = std::make_unique<WindowManager>();
            manager->start();
        }
    }

    void TearDown() override { manager.reset(); }

private:
    std::unique_ptr<WindowManager> manager;
};

[[maybe_unused]] auto* const windowManagerForAllTests =
    testing::AddGlobalTestEnvironment (new WindowManagerForAllTests);

// A host that takes the keyboard back to its own top-level window as soon as the focus goes to a window
// inside it, on a connection and a thread of its own, as a host's event handling does at once.
class FocusRetakingHost
{
public:
    explicit FocusRetakingHost (Window topLevelWindow)
        : topLevel (topLevelWindow)
    {
    }

    ~FocusRetakingHost()
    {
        running = false;
        thread.join();
    }

    FocusRetakingHost (const FocusRetakingHost&) = delete;
    FocusRetakingHost& operator= (const FocusRetakingHost&) = delete;

    /** The client bits of the host's connection, once it is open. */
    XID client() const
    {
        while (connection.load() == 0)
            std::this_thread::yield();

        return connection.load();
    }

private:
    void run()
    {
        auto* display = XOpenDisplay (nullptr);
        XSelectInput (display, topLevel, FocusChangeMask);
        XSync (display, False);
        connection = display->resource_base;

        while (running)
        {
            const auto focus = focusedWindow (display);

            if (focus != topLevel && isWithin (display, focus, topLevel))
            {
                XSetInputFocus (display, topLevel, RevertToParent, CurrentTime);
                XSync (display, False);
            }

            pollfd events{ConnectionNumber (display), POLLIN, 0};
            poll (&events, 1, 10);

            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);
            }
        }

        XCloseDisplay (display);
    }

    const Window topLevel;
    std::atomic<bool> running{true};
    std::atomic<XID> connection{0};
    std::thread thread{[this] { run(); }};
};

// Another program's window beside the host's, managed by the window manager, which a click gives the keys.
class OtherProgram
{
public:
    explicit OtherProgram (juce::Rectangle<int> where)
    {
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), where.getX(), where.getY(),
                                      (unsigned int) where.getWidth(), (unsigned int) where.getHeight(), 0, 0,
                                      0x336699);
        XSizeHints size{};
        size.flags = USPosition | USSize;
        size.x = where.getX();
        size.y = where.getY();
        size.width = where.getWidth();
        size.height = where.getHeight();
        XSetWMNormalHints (display, window, &size);
        XWMHints hints{};
        hints.flags = InputHint;
        hints.input = True;
        XSetWMHints (display, window, &hints);
        XStoreName (display, window, "Other program");
        XMapWindow (display, window);
        XSync (display, False);
    }

    ~OtherProgram()
    {
        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    OtherProgram (const OtherProgram&) = delete;
    OtherProgram& operator= (const OtherProgram&) = delete;

    bool isShown() { return isViewable (display, window); }
    bool hasTheKeys() { return isWithin (display, focusedWindow (display), window); }
    juce::Point<int> centreOnScreen()
    {
        return screenPositionOf (display, window) + juce::Point<int> (40, 40);
    }

private:
    Display* const display = XOpenDisplay (nullptr);
    Window window = 0;
};

// The host's top-level window, decorated and placed by the window manager, holding the plug-in's window.
class HostWindow : public juce::DocumentWindow
{
public:
    explicit HostWindow (juce::Component& pluginWindow)
        : juce::DocumentWindow ("Host", juce::Colours::darkgrey, 0, false)
    {
        // Made on the desktop only once its size and place are known, so that the window manager places it
        // once.
        setUsingNativeTitleBar (true);
        setContentNonOwned (&pluginWindow, true);
        setTopLeftPosition (80, 80);
        addToDesktop();
        setVisible (true);
        toFront (true);
    }

    void closeButtonPressed() override {}

    Window handle() { return (Window) (juce::pointer_sized_uint) getPeer()->getNativeHandle(); }
};

juce::Component* findById (juce::Component& parent, const juce::String& id)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getComponentID() == id)
            return child;

        if (auto* found = findById (*child, id))
            return found;
    }

    return nullptr;
}

// Where the parts to type into sit in the plug-in's window of the given size, from the same window built
// in the test program.
struct Layout
{
    juce::Point<int> plot, logo, artistItem, artistField, xLagBox, scaleDisplay, scaleXKnob;
    juce::Rectangle<int> xLagField; // the lag box's text field while it is typed into
};

Layout layoutOfTheWindow (juce::Point<int> size)
{
    PluginAudioProcessor processor;
    PluginProcessorEditor editor (processor);
    editor.setSize (size.x, size.y);

    const auto areaOf = [&] (juce::Component* part)
    {
        EXPECT_NE (part, nullptr);
        return part == nullptr ? juce::Rectangle<int>() : editor.getLocalArea (part, part->getLocalBounds());
    };
    const auto centreOf = [&] (juce::Component* part) { return areaOf (part).getCentre(); };

    Layout layout;
    layout.plot = centreOf (findById (editor, "plot"));
    layout.logo = centreOf (findById (editor, "logo"));
    layout.xLagBox = centreOf (findById (editor, "xLagBox"));
    layout.scaleDisplay = centreOf (findById (editor, "scaleDisplay"));

    if (auto* box = dynamic_cast<ui_core::NumberBox*> (findById (editor, "xLagBox")))
    {
        box->startTextEditing();
        layout.xLagField = areaOf (box->getEditor());
    }

    editor.showLogoMenu();
    layout.artistItem = centreOf (&editor.getLogoMenu()->getItem (0));
    editor.hideLogoMenu();

    editor.showArtistNameDialog (false);
    layout.artistField = centreOf (&editor.getArtistNameOverlay()->getDialog().getNameEditor());
    editor.dismissArtistNameDialog();

    auto* panel = dynamic_cast<ui_panels::ScaleControlsPanel*> (findById (editor, "scalePanel"));
    EXPECT_NE (panel, nullptr);

    if (panel != nullptr)
    {
        panel->setVisible (true);
        editor.resized();
        layout.scaleXKnob = centreOf (&panel->getXKnob());
    }

    return layout;
}

float normalised (const char* parameterId, float value)
{
    PluginAudioProcessor processor;
    return processor.parameters.getParameter (parameterId)->convertTo0to1 (value);
}

// The plug-in's window in a host's window under openbox. The host takes the keyboard back from the
// plug-in's window once the test has started retakingHost.
class HostedWindow : public testing::Test
{
protected:
    explicit HostedWindow (bool hostRetakesTheKeyboard, float hostContentScale = 1.0f)
        : retakes (hostRetakesTheKeyboard)
        , scale (hostContentScale)
    {
    }

    void SetUp() override
    {
        if (WindowManager::executable() == juce::File())
            GTEST_SKIP() << "openbox is not installed (scripts/install-deps.sh installs it)";

        ASSERT_TRUE (WindowManager::isRunning()) << "openbox did not take the display";
        ASSERT_TRUE (x_input::available());

        instance = createInstance (vst3());
        ASSERT_NE (instance, nullptr);
        pluginWindow.reset (instance->createEditorIfNeeded());
        ASSERT_NE (pluginWindow, nullptr);
        pluginWindow->setScaleFactor (scale); // the host's content scale, as hosts on scaled displays set it
        hostWindow = std::make_unique<HostWindow> (*pluginWindow);
        ASSERT_TRUE (pumpUntil ([this] { return hostWindowPlaced(); }, stepMs))
            << "the window manager did not place the host's window";

        const auto unscaled = (pluginWindow->getLocalBounds().toFloat() / scale).toNearestInt();
        layout = layoutOfTheWindow ({unscaled.getWidth(), unscaled.getHeight()});
        ASSERT_TRUE (pumpUntil ([this] { return drawn (layout.xLagBox); }, stepMs))
            << "the plug-in's window was not drawn in the host's window";

        if (retakes)
            startRetakingHost();
    }

    void TearDown() override
    {
        retakingHost.reset();
        hostWindow.reset();
        pluginWindow.reset();
        instance.reset();
    }

    void startRetakingHost() { retakingHost = std::make_unique<FocusRetakingHost> (hostWindow->handle()); }

    // A point or area of the plug-in's window as the host shows it, at the host's content scale.
    juce::Point<int> inHost (juce::Point<int> point) const { return (point.toFloat() * scale).roundToInt(); }

    juce::Rectangle<int> onScreen (juce::Rectangle<int> area)
    {
        const auto scaled = (area.toFloat() * scale).getSmallestIntegerContainer();
        return scaled + hostWindowOnScreen() +
               hostWindow->getLocalPoint (pluginWindow.get(), juce::Point<int>());
    }

    // What the server shows on the screen over an area.
    static juce::Image shownOnScreen (juce::Rectangle<int> area)
    {
        auto* display = testXConnection();
        auto* ximage =
            XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                       (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

        if (ximage == nullptr)
            return {};

        juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
                pixels.setPixelColour (
                    x, y, juce::Colour ((juce::uint32) (XGetPixel (ximage, x, y) | 0xff000000u)));

        XDestroyImage (ximage);
        return image;
    }

    juce::Image shownAround (juce::Point<int> point)
    {
        return shownOnScreen (onScreen (juce::Rectangle<int> (24, 12).withCentre (point)));
    }

    bool drawn (juce::Point<int> point)
    {
        const auto image = shownAround (point);

        if (! image.isValid())
            return false;

        const auto mean = screen_pixels::meanColour (image);
        return mean != juce::Colours::black && mean != juce::Colours::darkgrey;
    }

    bool changedAround (juce::Point<int> point, const juce::Image& before)
    {
        const auto now = shownAround (point);

        if (! now.isValid() || ! before.isValid() || now.getBounds() != before.getBounds())
            return true;

        for (int y = 0; y < now.getHeight(); ++y)
            for (int x = 0; x < now.getWidth(); ++x)
            {
                const auto a = now.getPixelAt (x, y), b = before.getPixelAt (x, y);

                if (std::abs (a.getRed() - b.getRed()) > 40 || std::abs (a.getGreen() - b.getGreen()) > 40 ||
                    std::abs (a.getBlue() - b.getBlue()) > 40)
                    return true;
            }

        return false;
    }

    // The window manager places the host's window where it likes and tells JUCE later: the server says where
    // the host's window is now.
    juce::Point<int> hostWindowOnScreen()
    {
        return screenPositionOf (testXConnection(), hostWindow->handle());
    }

    // Whether the window manager has framed and shown the host's window (it marks the windows it manages with
    // WM_STATE) and leaves it where it is.
    bool hostWindowPlaced()
    {
        auto* display = testXConnection();
        const auto now = juce::Time::getMillisecondCounter();
        const auto at = hostWindowOnScreen();
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* state = nullptr;
        const auto managed =
            XGetWindowProperty (display, hostWindow->handle(), XInternAtom (display, "WM_STATE", False), 0, 1,
                                False, AnyPropertyType, &type, &format, &count, &remaining,
                                &state) == Success &&
            type != None;

        if (state != nullptr)
            XFree (state);

        if (! managed || ! isViewable (display, hostWindow->handle()) || at != placedAt)
        {
            placedAt = at;
            placedSince = now;
            return false;
        }

        return now - placedSince > 200;
    }

    juce::Point<int> placedAt{-1, -1};
    juce::uint32 placedSince = 0;

    void moveTo (juce::Point<int> point)
    {
        x_input::moveTo (hostWindowOnScreen() +
                         hostWindow->getLocalPoint (pluginWindow.get(), inHost (point)));
    }

    void click (juce::Point<int> point)
    {
        moveTo (point);
        x_input::clickButton();
    }

    // Hovers `hovered` until something opens over `opensAt`, which showed `before` while it was closed; the
    // pointer leaves the window's part first, so that each try enters it anew.
    bool hoverOpens (juce::Point<int> hovered, juce::Point<int> opensAt, const juce::Image& before)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            moveTo (layout.plot);
            moveTo (hovered);

            if (pumpUntil ([&] { return changedAround (opensAt, before); }, 5000))
                return true;
        }

        return false;
    }

    // The plug-in's windows are made on its own connection to the server, so their ids differ from the
    // host's in the client's bits: the first such window in the host's window is the plug-in's.
    XID pluginClient()
    {
        auto* display = testXConnection();
        std::vector<Window> toVisit{hostWindow->handle()};

        while (! toVisit.empty())
        {
            const auto window = toVisit.back();
            toVisit.pop_back();

            if (clientOf (window) != clientOf (hostWindow->handle()))
                return clientOf (window);

            for (auto child : childrenOf (display, window))
                toVisit.push_back (child);
        }

        return 0;
    }

    // The floating field's window: a top-level window of the plug-in's that the window manager leaves alone.
    bool floatingFieldShown()
    {
        auto* display = testXConnection();
        const auto plugin = pluginClient();

        for (auto window : childrenOf (display, DefaultRootWindow (display)))
        {
            XWindowAttributes attributes{};

            if (clientOf (window) == plugin && XGetWindowAttributes (display, window, &attributes) != 0 &&
                attributes.override_redirect && attributes.map_state == IsViewable)
                return true;
        }

        return false;
    }

    // Where the keys go: a window of the plug-in's own, the one inside the host's window where the host lets
    // it keep the keyboard, else the field's window beside the host's.
    juce::String whereTheKeysGo()
    {
        auto* display = testXConnection();
        const auto focus = focusedWindow (display);

        if (focus == None || focus == PointerRoot)
            return "nowhere";

        return juce::String (clientOf (focus) == pluginClient() ? "the plug-in's window 0x" : "window 0x") +
               juce::String::toHexString ((juce::int64) focus) +
               (isWithin (display, focus, hostWindow->handle()) ? " inside" : " beside") +
               " the host's window" + (floatingFieldShown() ? ", with the field floating" : "");
    }

    // A hand's pause after the click (or whatever came last), and no sooner than the click has been
    // handled: one of the plug-in's windows took the keys from it. On a machine too busy to handle the
    // click within the pause, the user waits for the caret as well; keys typed before it go wherever the
    // focus was, in any program. A host that takes the keys back afterwards is the field's to follow.
    void handReachesTheKeys()
    {
        pumpFor (handMs);
        pumpUntil ([this] { return clientOf (focusedWindow (testXConnection())) == pluginClient(); }, stepMs);
        typedInto = whereTheKeysGo();
    }

    // Types as a user does, once the hand reaches the keys, and presses Return.
    void typeAsAUser (const juce::String& text)
    {
        handReachesTheKeys();
        x_input::type (text);
        x_input::pressKey ("Return");
    }

    // Where the keys went, for the failure messages.
    juce::String typedInto;

    float hostedValue (const char* parameterId)
    {
        return parameterWithId (vst3(), *instance, parameterId)->getValue();
    }

    const bool retakes;
    const float scale;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> pluginWindow;
    std::unique_ptr<HostWindow> hostWindow;
    std::unique_ptr<FocusRetakingHost> retakingHost;
    Layout layout;
};

struct Host
{
    const char* name;
    bool retakesTheKeyboard;
};

class HostedTyping : public HostedWindow, public testing::WithParamInterface<Host>
{
protected:
    HostedTyping()
        : HostedWindow (GetParam().retakesTheKeyboard)
    {
    }
};

class HostRetakingTheKeyboard : public HostedWindow
{
protected:
    HostRetakingTheKeyboard()
        : HostedWindow (true)
    {
    }
};

class HostTakingTheKeysLate : public HostedWindow
{
protected:
    HostTakingTheKeysLate()
        : HostedWindow (false)
    {
    }
};

struct HostWindowChange
{
    const char* name;
    void (*apply) (Display*, Window hostWindow);
};

class HostWindowChanges : public HostedWindow, public testing::WithParamInterface<HostWindowChange>
{
protected:
    HostWindowChanges()
        : HostedWindow (true)
    {
    }

    void TearDown() override
    {
        switchToWorkspace (testXConnection(), 0);
        HostedWindow::TearDown();
    }

public:
    // Asks the window manager to show another workspace, as its keyboard shortcuts and pagers do.
    static void switchToWorkspace (Display* display, long workspace)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = DefaultRootWindow (display);
        event.xclient.message_type = XInternAtom (display, "_NET_CURRENT_DESKTOP", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = workspace;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent (display, DefaultRootWindow (display), False,
                    SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync (display, False);
    }
};

class HostContentScale : public HostedWindow
{
protected:
    HostContentScale()
        : HostedWindow (false, 1.5f)
    {
    }

    // Where the typed text shows inside the lag box's field: the bounds of the pixels much brighter than
    // the field's background, over a whole blink of the caret after the last key.
    juce::Rectangle<int> typedTextShown()
    {
        const auto area = onScreen (layout.xLagField.reduced (2));
        juce::Rectangle<int> text;

        for (const auto start = juce::Time::getMillisecondCounter();
             juce::Time::getMillisecondCounter() - start < 1200;)
        {
            pumpFor (50);
            const auto image = shownOnScreen (area);
            const auto background = screen_pixels::meanColour (image).getPerceivedBrightness();

            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (image.getPixelAt (x, y).getPerceivedBrightness() > background + 0.3f)
                        text =
                            text.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : text.getUnion ({x, y, 1, 1});
        }

        return text + area.getPosition();
    }
};
} // namespace

TEST_P (HostedTyping, ArtistNameIsTypedAndStored)
{
    saveArtistName ({}); // the dialog shows a stored name, which the typing would extend
    ASSERT_EQ (loadArtistName(), juce::String());

    // The menu may close before the click reaches its item (the pointer crossed its edge on the way): then
    // it is opened again.
    const auto beforeMenu = shownAround (layout.artistItem);
    const auto beforeDialog = shownAround (layout.artistField);
    bool dialogOpened = false;

    for (int attempt = 0; attempt < 3 && ! dialogOpened; ++attempt)
    {
        ASSERT_TRUE (hoverOpens (layout.logo, layout.artistItem, beforeMenu)) << "the logo menu did not open";
        click (layout.artistItem);
        dialogOpened = pumpUntil ([&] { return changedAround (layout.artistField, beforeDialog); }, 5000);
    }

    ASSERT_TRUE (dialogOpened) << "the artist name dialog did not open";

    click (layout.artistField);
    typeAsAUser ("Test Artist");

    EXPECT_TRUE (pumpUntil ([] { return loadArtistName() == "Test Artist"; }, stepMs))
        << "stored artist name: \"" << loadArtistName() << "\"; typed into " << typedInto;
}

TEST_P (HostedTyping, LagBoxTakesATypedValue)
{
    click (layout.xLagBox);
    typeAsAUser ("12.5");

    const auto expected = normalised (params::latencyX, 12.5f);
    EXPECT_TRUE (
        pumpUntil ([&] { return std::abs (hostedValue (params::latencyX) - expected) < 1.0e-5f; }, stepMs))
        << "normalised X lag " << hostedValue (params::latencyX) << ", expected " << expected
        << "; typed into " << typedInto << ", keys now go to " << whereTheKeysGo();
}

TEST_P (HostedTyping, KnobTakesATypedValue)
{
    ASSERT_TRUE (hoverOpens (layout.scaleDisplay, layout.scaleXKnob, shownAround (layout.scaleXKnob)))
        << "the scale controls did not open";

    moveTo (layout.scaleXKnob);
    x_input::doubleClickButton();
    typeAsAUser ("-6");

    const auto expected = normalised (params::scaleX, -6.0f);
    EXPECT_TRUE (
        pumpUntil ([&] { return std::abs (hostedValue (params::scaleX) - expected) < 1.0e-5f; }, stepMs))
        << "normalised Scale X " << hostedValue (params::scaleX) << ", expected " << expected
        << "; typed into " << typedInto;
}

TEST_P (HostedTyping, SwitchingToAnotherProgramLeavesItTheKeys)
{
    OtherProgram other ({900, 120, 300, 200});
    ASSERT_TRUE (pumpUntil ([&] { return other.isShown(); }, stepMs))
        << "the other program's window is not shown";

    click (layout.xLagBox);
    x_input::moveTo (other.centreOnScreen());
    x_input::clickButton();
    ASSERT_TRUE (pumpUntil ([&] { return other.hasTheKeys(); }, stepMs))
        << "the other program did not get the keys from its click, or lost them at once; they go to "
        << whereTheKeysGo();
    EXPECT_TRUE (pumpUntil ([&] { return ! floatingFieldShown(); }, stepMs)) << "the field still floats";

    // For longer than any watch of the field after its click.
    const auto start = juce::Time::getMillisecondCounter();
    juce::String taken;

    while (taken.isEmpty() && juce::Time::getMillisecondCounter() - start < 2000)
    {
        pumpFor (5);

        if (! other.hasTheKeys())
            taken = "the keys went to " + whereTheKeysGo();
        else if (floatingFieldShown())
            taken = "the field floated again";
    }

    EXPECT_EQ (taken, juce::String()) << "after " << juce::Time::getMillisecondCounter() - start << " ms";
}

TEST_P (HostedTyping, AFocusedFieldAsksTheServerNothingWhileItWaits)
{
    if (! x_requests::recordable())
        GTEST_SKIP() << "the X server does not record requests (RECORD extension)";

    // Every connection but the plug-in's: the test's, the host's, the host's focus thread and the window
    // manager's (which made the frame around the host's window).
    auto* display = testXConnection();
    std::set<XID> others{clientOf (display->resource_base), clientOf (hostWindow->handle()),
                         clientOf (parentOf (display, hostWindow->handle()))};

    if (retakingHost != nullptr)
        others.insert (retakingHost->client());

    const auto plugin = pluginClient();
    const auto requestsOfThePlugin = [&]
    {
        x_requests::Counts sum;

        for (const auto& [client, counts] : x_requests::countWhileTheMessageLoopRuns (1000))
            if (others.count (client) == 0)
            {
                sum.all += counts.all;
                sum.questions += counts.questions;
            }

        return sum;
    };

    moveTo (layout.xLagBox);
    pumpFor (500);
    const auto idle = requestsOfThePlugin();
    x_input::clickButton();
    pumpFor (500); // the field settles: it has the keys in its place or in its floating window
    ASSERT_EQ (pluginClient(), plugin);
    ASSERT_TRUE (clientOf (focusedWindow (display)) == plugin) << "the keys go to " << whereTheKeysGo();
    const auto focused = requestsOfThePlugin();

    std::cout << "[ figures  ] plug-in's X requests per second, window alone: " << idle.all << " ("
              << idle.questions
              << " questions about windows and focus); with a focused field: " << focused.all << " ("
              << focused.questions << ")\n";
    EXPECT_LE (focused.questions, idle.questions + 2)
        << "the focused field asks the server about windows and focus again and again";
}

TEST_F (HostContentScale, TheFloatingFieldIsDrawnAtItsSizeInTheWindow)
{
    // Inline first: this host lets the plug-in's window keep the keys.
    click (layout.xLagBox);
    handReachesTheKeys();
    x_input::type ("1234");
    ASSERT_FALSE (floatingFieldShown());
    ASSERT_TRUE (clientOf (focusedWindow (testXConnection())) == pluginClient())
        << "the keys go to " << whereTheKeysGo();
    const auto inlineText = typedTextShown();
    x_input::pressKey ("Escape");

    startRetakingHost();
    click (layout.xLagBox);
    ASSERT_TRUE (pumpUntil ([this] { return floatingFieldShown(); }, stepMs)) << "the field did not float";
    handReachesTheKeys();
    x_input::type ("1234");
    const auto floatingText = typedTextShown();

    EXPECT_NEAR (floatingText.getWidth(), inlineText.getWidth(), 3)
        << "typed text " << inlineText.toString() << " in its place, " << floatingText.toString()
        << " floating";
    EXPECT_NEAR (floatingText.getHeight(), inlineText.getHeight(), 3);
    EXPECT_NEAR (floatingText.getX(), inlineText.getX(), 3);
    EXPECT_NEAR (floatingText.getY(), inlineText.getY(), 3);
}

TEST_P (HostWindowChanges, TheFloatingFieldComesHome)
{
    click (layout.xLagBox);
    ASSERT_TRUE (pumpUntil ([this] { return floatingFieldShown(); }, stepMs)) << "the field did not float";

    auto* display = testXConnection();
    GetParam().apply (display, hostWindow->handle());

    EXPECT_TRUE (pumpUntil ([this] { return ! floatingFieldShown(); }, stepMs))
        << "the field stayed where the host's window was";

    const auto start = juce::Time::getMillisecondCounter();

    while (juce::Time::getMillisecondCounter() - start < 1000 && ! floatingFieldShown())
        pumpFor (5);

    EXPECT_FALSE (floatingFieldShown()) << "the field floated again";
}

TEST_F (HostRetakingTheKeyboard, AFieldLeftOnAMovedWindowKeepsWhatWasTyped)
{
    click (layout.xLagBox);
    ASSERT_TRUE (pumpUntil ([this] { return floatingFieldShown(); }, stepMs)) << "the field did not float";
    x_input::type ("12.5");

    auto* display = testXConnection();
    const auto from = hostWindowOnScreen();
    XMoveWindow (display, hostWindow->handle(), from.x + 60, from.y + 40);
    XSync (display, False);

    const auto expected = normalised (params::latencyX, 12.5f);
    EXPECT_TRUE (pumpUntil (
        [&]
        { return ! floatingFieldShown() && std::abs (hostedValue (params::latencyX) - expected) < 1.0e-5f; },
        stepMs))
        << "normalised X lag " << hostedValue (params::latencyX) << ", expected " << expected
        << (floatingFieldShown() ? "; the field still floats" : "");
}

TEST_F (HostTakingTheKeysLate, TheFieldFloatsAndKeepsWhatWasTyped)
{
    click (layout.xLagBox);
    handReachesTheKeys();
    const auto firstTypedInto = typedInto;
    x_input::type ("12");

    // Long after the click, as a host starved of the processor does.
    pumpFor (700);
    auto* display = testXConnection();
    XSetInputFocus (display, hostWindow->handle(), RevertToParent, CurrentTime);
    XSync (display, False);

    typeAsAUser (".5");

    const auto expected = normalised (params::latencyX, 12.5f);
    EXPECT_TRUE (
        pumpUntil ([&] { return std::abs (hostedValue (params::latencyX) - expected) < 1.0e-5f; }, stepMs))
        << "normalised X lag " << hostedValue (params::latencyX) << ", expected " << expected
        << "; typed \"12\" into " << firstTypedInto << ", \".5\" into " << typedInto;
}

INSTANTIATE_TEST_SUITE_P (Hosts, HostedTyping,
                          testing::Values (Host{"LettingThePluginTakeTheKeyboard", false},
                                           Host{"RetakingTheKeyboard", true}),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

INSTANTIATE_TEST_SUITE_P (
    Changes, HostWindowChanges,
    testing::Values (HostWindowChange{"Moved",
                                      [] (Display* display, Window window)
                                      {
                                          const auto at = screenPositionOf (display, window);
                                          XMoveWindow (display, window, at.x + 60, at.y + 40);
                                          XSync (display, False);
                                      }},
                     HostWindowChange{"Minimised",
                                      [] (Display* display, Window window)
                                      {
                                          XIconifyWindow (display, window, DefaultScreen (display));
                                          XSync (display, False);
                                      }},
                     HostWindowChange{"LeftOnAnotherWorkspace", [] (Display* display, Window)
                                      { HostWindowChanges::switchToWorkspace (display, 1); }}),
    [] (const auto& testCase) { return std::string (testCase.param.name); });
