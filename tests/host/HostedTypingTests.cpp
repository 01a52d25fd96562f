// Typing into the plug-in window's text fields through the X server, with the built VST3 loaded through
// JUCE's hosting and its window in a real host window under a window manager (openbox): a host that lets
// the plug-in's window take the keyboard, and one that takes the keyboard back to its own window whenever
// it goes to the plug-in's, as some hosts do. In the second the field floats in a window of its own.
#include "HostedProbe.h"
#include "MessageLoop.h"
#include "ScreenPixels.h"
#include "XInput.h"

#include "editor/PluginProcessorEditor.h"
#include "processor/Parameters.h"
#include "settings/ArtistSettings.h"

#include <gtest/gtest.h>

// Xlib last: its macros clash with names in the headers above.
#include "XConnection.h"

#include <X11/Xlib.h>
#include <X11/Xlibint.h> // the connection's resource mask
#include <poll.h>

#include <atomic>
#include <thread>

using namespace hosted_probe;

namespace
{
// The longest a step of the user's waits for the window before the test gives up on it.
constexpr juce::uint32 stepMs = 10000;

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

private:
    void run()
    {
        auto* display = XOpenDisplay (nullptr);
        XSelectInput (display, topLevel, FocusChangeMask);
        XSync (display, False);

        while (running)
        {
            const auto focus = focusedWindow (display);

            if (focus != topLevel && isWithin (display, focus, topLevel))
            {
                XSetInputFocus (display, topLevel, RevertToParent, CurrentTime);
                XSync (display, False);
            }

            pollfd connection{ConnectionNumber (display), POLLIN, 0};
            poll (&connection, 1, 10);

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
    std::thread thread{[this] { run(); }};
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
};

Layout layoutOfTheWindow (juce::Point<int> size)
{
    PluginAudioProcessor processor;
    PluginProcessorEditor editor (processor);
    editor.setSize (size.x, size.y);

    const auto centreOf = [&] (juce::Component* part)
    {
        EXPECT_NE (part, nullptr);
        return part == nullptr ? juce::Point<int>()
                               : editor.getLocalArea (part, part->getLocalBounds()).getCentre();
    };

    Layout layout;
    layout.plot = centreOf (findById (editor, "plot"));
    layout.logo = centreOf (findById (editor, "logo"));
    layout.xLagBox = centreOf (findById (editor, "xLagBox"));
    layout.scaleDisplay = centreOf (findById (editor, "scaleDisplay"));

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

struct Host
{
    const char* name;
    bool retakesTheKeyboard;
};

class HostedTyping : public testing::TestWithParam<Host>
{
protected:
    static void SetUpTestSuite()
    {
        if (WindowManager::executable() != juce::File())
        {
            windowManager = std::make_unique<WindowManager>();
            startedWindowManager = windowManager->start();
        }
    }

    static void TearDownTestSuite() { windowManager.reset(); }

    void SetUp() override
    {
        if (windowManager == nullptr)
            GTEST_SKIP() << "openbox is not installed (scripts/install-deps.sh installs it)";

        ASSERT_TRUE (startedWindowManager) << "openbox did not take the display";
        ASSERT_TRUE (x_input::available());

        instance = createInstance (vst3());
        ASSERT_NE (instance, nullptr);
        pluginWindow.reset (instance->createEditorIfNeeded());
        ASSERT_NE (pluginWindow, nullptr);
        hostWindow = std::make_unique<HostWindow> (*pluginWindow);
        ASSERT_TRUE (
            pumpUntil ([this] { return hostWindowOnScreen() == hostWindow->getScreenPosition(); }, stepMs))
            << "the window manager did not place the host's window";

        layout = layoutOfTheWindow ({pluginWindow->getWidth(), pluginWindow->getHeight()});
        ASSERT_TRUE (pumpUntil ([this] { return drawn (layout.xLagBox); }, stepMs))
            << "the plug-in's window was not drawn in the host's window: around the X lag box it shows "
            << screen_pixels::meanColour (shownAround (layout.xLagBox)).toDisplayString (false);

        if (GetParam().retakesTheKeyboard)
            retakingHost = std::make_unique<FocusRetakingHost> (hostWindow->handle());
    }

    void TearDown() override
    {
        retakingHost.reset();
        hostWindow.reset();
        pluginWindow.reset();
        instance.reset();
    }

    juce::Rectangle<int> around (juce::Point<int> point) const
    {
        return juce::Rectangle<int> (24, 12).withCentre (point);
    }

    // What the server shows around the point of the plug-in's window.
    juce::Image shownAround (juce::Point<int> point)
    {
        return screen_pixels::grab (*pluginWindow, around (point));
    }

    bool drawn (juce::Point<int> point)
    {
        const auto image = shownAround (point);
        return image.isValid() && screen_pixels::meanColour (image) != juce::Colours::black &&
               screen_pixels::meanColour (image) != juce::Colours::darkgrey;
    }

    bool changedAround (juce::Point<int> point, const juce::Image& before)
    {
        return screen_pixels::largestChannelDifference (shownAround (point), before) > 40;
    }

    // The window manager places the host's window where it likes and tells JUCE later: the server says where
    // the plug-in's window is now.
    juce::Point<int> hostWindowOnScreen()
    {
        auto* display = testXConnection();
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates (display, hostWindow->handle(), DefaultRootWindow (display), 0, 0, &x, &y,
                               &child);
        return {x, y};
    }

    void moveTo (juce::Point<int> point)
    {
        x_input::moveTo (hostWindowOnScreen() + hostWindow->getLocalPoint (pluginWindow.get(), point));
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

    // Where the keys go: a window of the plug-in's own, the one inside the host's window where the host lets
    // it keep the keyboard, else the field's window beside the host's. A window manager may also hand the
    // host's window the keyboard after a click, and the field then floats in either host. The plug-in's
    // windows are made on its own connection to the server, so their ids differ from the host's in the
    // client's bits.
    bool keysGoToThePlugin()
    {
        auto* display = testXConnection();
        const auto focus = focusedWindow (display);
        const auto top = hostWindow->handle();
        const auto clientBits = ~display->resource_mask;

        if (focus == None || focus == PointerRoot || (focus & clientBits) == (top & clientBits))
            return false;

        return ! (GetParam().retakesTheKeyboard && isWithin (display, focus, top));
    }

    // Types once the keyboard has settled on the plug-in for longer than the field watches the host after a
    // click, so that no key is sent while the field moves.
    void typeIntoTheFocusedField (const juce::String& text)
    {
        auto* display = testXConnection();
        Window settledOn = None;
        auto settledSince = juce::Time::getMillisecondCounterHiRes();

        const auto settled = [&]
        {
            const auto now = juce::Time::getMillisecondCounterHiRes();

            if (! keysGoToThePlugin())
            {
                settledOn = None;
                return false;
            }

            if (const auto focus = focusedWindow (display); focus != settledOn)
            {
                settledOn = focus;
                settledSince = now;
            }

            return now - settledSince > 800.0;
        };

        ASSERT_TRUE (pumpUntil (settled, stepMs))
            << (GetParam().retakesTheKeyboard ? "no window of the plug-in's own took the keyboard"
                                              : "the plug-in's window did not take the keyboard");
        typedInto = juce::String::toHexString ((juce::int64) settledOn) +
                    (isWithin (display, settledOn, hostWindow->handle()) ? " inside" : " beside") +
                    " the host's window";
        x_input::type (text);
        x_input::pressKey ("Return");
    }

    // Where the keys went, for the failure messages.
    juce::String typedInto;

    float hostedValue (const char* parameterId)
    {
        return parameterWithId (vst3(), *instance, parameterId)->getValue();
    }

    static inline std::unique_ptr<WindowManager> windowManager;
    static inline bool startedWindowManager = false;

    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> pluginWindow;
    std::unique_ptr<HostWindow> hostWindow;
    std::unique_ptr<FocusRetakingHost> retakingHost;
    Layout layout;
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
    typeIntoTheFocusedField ("Test Artist");

    EXPECT_TRUE (pumpUntil ([] { return loadArtistName() == "Test Artist"; }, stepMs))
        << "stored artist name: \"" << loadArtistName() << "\"";
}

TEST_P (HostedTyping, LagBoxTakesATypedValue)
{
    click (layout.xLagBox);
    typeIntoTheFocusedField ("12.5");

    const auto expected = normalised (params::latencyX, 12.5f);
    EXPECT_TRUE (
        pumpUntil ([&] { return std::abs (hostedValue (params::latencyX) - expected) < 1.0e-5f; }, stepMs))
        << "normalised X lag " << hostedValue (params::latencyX) << ", expected " << expected
        << "; typed into " << typedInto << ", focus now 0x" << std::hex << focusedWindow (testXConnection());
}

TEST_P (HostedTyping, KnobTakesATypedValue)
{
    ASSERT_TRUE (hoverOpens (layout.scaleDisplay, layout.scaleXKnob, shownAround (layout.scaleXKnob)))
        << "the scale controls did not open";

    moveTo (layout.scaleXKnob);
    x_input::doubleClickButton();
    typeIntoTheFocusedField ("-6");

    const auto expected = normalised (params::scaleX, -6.0f);
    EXPECT_TRUE (
        pumpUntil ([&] { return std::abs (hostedValue (params::scaleX) - expected) < 1.0e-5f; }, stepMs))
        << "normalised Scale X " << hostedValue (params::scaleX) << ", expected " << expected;
}

INSTANTIATE_TEST_SUITE_P (Hosts, HostedTyping,
                          testing::Values (Host{"LettingThePluginTakeTheKeyboard", false},
                                           Host{"RetakingTheKeyboard", true}),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
