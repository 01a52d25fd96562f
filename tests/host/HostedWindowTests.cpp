// The plug-in's window as a host opens it through each format: in a real window on the display, sized
// as the plug-in asks, resized by the host within the plug-in's limits and closed while the audio keeps
// streaming.
#include "HostedProbe.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>
#include <thread>

using namespace hosted_probe;

namespace
{
// A connection of the test's own to the display, to see the windows as the X server has them.
struct DisplayConnection
{
    DisplayConnection()
        : display (XOpenDisplay (nullptr))
    {
    }
    ~DisplayConnection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    DisplayConnection (const DisplayConnection&) = delete;
    DisplayConnection& operator= (const DisplayConnection&) = delete;

    Display* const display;
};

// The windows below window, each with its depth.
void collectDescendants (Display* display, Window window, int depth,
                         std::vector<std::pair<Window, int>>& found)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return;

    for (unsigned int i = 0; i < count; ++i)
    {
        found.push_back ({children[i], depth + 1});
        collectDescendants (display, children[i], depth + 1, found);
    }

    if (children != nullptr)
        XFree (children);
}

// The plug-in's own window inside the host's: the innermost one, as the host nests its own windows
// around the one it hands to the plug-in.
Window pluginWindowIn (Display* display, juce::Component& hostWindow)
{
    std::vector<std::pair<Window, int>> descendants;
    collectDescendants (display, (Window) (juce::pointer_sized_uint) hostWindow.getPeer()->getNativeHandle(),
                        0, descendants);

    std::pair<Window, int> innermost{0, 0};

    for (const auto& candidate : descendants)
        if (candidate.second > innermost.second)
            innermost = candidate;

    return innermost.first;
}

struct WindowState
{
    bool viewable = false;
    int width = 0, height = 0;
};

WindowState stateOf (Display* display, Window window)
{
    XWindowAttributes attributes{};

    if (window == 0 || XGetWindowAttributes (display, window, &attributes) == 0)
        return {};

    return {attributes.map_state == IsViewable, attributes.width, attributes.height};
}

// Runs the message loop until a call posted now has run.
bool postedCallsHaveRun()
{
    auto done = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([done] { *done = true; });
    return pumpUntil ([done] { return done->load(); });
}

// JUCE 7.0.5's XEmbed hosting, which both of its formats use, answers a resize of the window it embeds
// with a call that it posts to the message loop holding a plain pointer to itself; a window closed
// before that call ran makes it run on a deleted object. A host closes its window long after the last
// resize; here the posted calls are let through first: once the server has resized all of the host's
// windows its notifications are on their way, and two posted calls in a row mean that whatever the
// host posted on reading them has run.
bool hostHandledTheResize (Display* display, juce::Component& hostWindow, juce::Point<int> size)
{
    const auto allResized = [&]
    {
        std::vector<std::pair<Window, int>> descendants;
        collectDescendants (display,
                            (Window) (juce::pointer_sized_uint) hostWindow.getPeer()->getNativeHandle(), 0,
                            descendants);

        return std::all_of (descendants.begin(), descendants.end(),
                            [&] (const auto& window)
                            {
                                const auto state = stateOf (display, window.first);
                                return state.width <= 1 || (state.width == size.x && state.height == size.y);
                            });
    };

    return pumpUntil (allResized) && postedCallsHaveRun() && postedCallsHaveRun();
}

// Whether the plug-in's drawing fills the window: many colours in it (a window nothing was drawn into
// has one), and none of the black the wrapper shows around a smaller drawing along its right and
// bottom edges.
bool drawingFills (Display* display, Window window, int width, int height)
{
    auto* image =
        XGetImage (display, window, 0, 0, (unsigned int) width, (unsigned int) height, AllPlanes, ZPixmap);

    if (image == nullptr)
        return false;

    std::set<unsigned long> colours;
    bool blackAtAnEdge = false;

    for (int y = 0; y < height; y += 4)
        for (int x = 0; x < width; x += 4)
            colours.insert (XGetPixel (image, x, y));

    for (int x = 0; x < width; ++x)
        blackAtAnEdge = blackAtAnEdge || (XGetPixel (image, x, height - 1) & 0xffffff) == 0;

    for (int y = 0; y < height; ++y)
        blackAtAnEdge = blackAtAnEdge || (XGetPixel (image, width - 1, y) & 0xffffff) == 0;

    XDestroyImage (image);
    return colours.size() > 16 && ! blackAtAnEdge;
}

// The host's audio thread: a sine into the main input and the sidechain, block after block, under the
// instance's callback lock, until told to stop.
class Streaming
{
public:
    explicit Streaming (juce::AudioPluginInstance& instanceIn)
        : instance (instanceIn)
        , input (makeSine (instance.getTotalNumInputChannels()))
    {
    }

    ~Streaming() { stop(); }

    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

    // Waits until the audio thread has processed more blocks after this call.
    bool carriesOn()
    {
        const auto before = blocksDone.load();
        return pumpUntil ([&] { return blocksDone.load() >= before + 8; });
    }

    std::atomic<int> blocksDone{0}, blocksChanged{0};

private:
    static constexpr int blockSize = 256;

    static juce::AudioBuffer<float> makeSine (int numChannels)
    {
        juce::AudioBuffer<float> sine (numChannels, blockSize * 15);

        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < sine.getNumSamples(); ++i)
                sine.setSample (channel, i,
                                (float) std::sin (juce::MathConstants<double>::twoPi * i / 128.0));

        return sine;
    }

    void run()
    {
        juce::AudioBuffer<float> block;

        for (int b = 0; running; ++b)
        {
            if (! processesBitExactly (instance, input, (b % 15) * blockSize, blockSize, block))
                ++blocksChanged;

            ++blocksDone;

            // At about the pace of a real audio device, so that the message thread gets its share.
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    juce::AudioPluginInstance& instance;
    const juce::AudioBuffer<float> input;
    std::atomic<bool> running{true};
    std::thread thread{[this] { run(); }};
};

class HostedWindow : public testing::TestWithParam<const Format*>
{
protected:
    const Format& format = *GetParam();
};
} // namespace

TEST_P (HostedWindow, OpensResizesWithinItsLimitsAndClosesWhileStreaming)
{
    DisplayConnection connection;
    ASSERT_NE (connection.display, nullptr);
    auto* display = connection.display;

    auto instance = createInstance (format);
    ASSERT_NE (instance, nullptr);
    Streaming streaming (*instance);

    // Opens as the plug-in asks: its own window, shown at 700 x 550, and the host's window at that size.
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (40, 40);
    editor->addToDesktop (0);
    editor->setVisible (true);

    // The plug-in's window at the given size, found anew each time (the plug-in may replace its window
    // while it opens), optionally with the plug-in's drawing in it.
    const auto pluginWindowHas = [&] (juce::Point<int> size, bool drawnInto)
    {
        const auto window = pluginWindowIn (display, *editor);
        const auto state = stateOf (display, window);
        return state.viewable && state.width == size.x && state.height == size.y &&
               (! drawnInto || drawingFills (display, window, size.x, size.y));
    };

    const juce::Point<int> requestedSize (700, 550);
    ASSERT_TRUE (pumpUntil ([&] { return pluginWindowHas (requestedSize, false); }))
        << "the plug-in's window did not appear at 700 x 550";
    EXPECT_EQ (editor->getBounds().getWidth(), 700);
    EXPECT_EQ (editor->getBounds().getHeight(), 550);
    EXPECT_TRUE (streaming.carriesOn());

    // The host resizes it within the limits (600 x 400 to 1600 x 2000): the plug-in's window follows
    // and the plug-in draws into all of it. (Its drawing is looked at only once the host has laid out
    // its own windows: JUCE's XEmbed hosting reads the size of the window it embeds before it subscribes
    // to its changes, and may leave the window holding the plug-in's at 1 x 1 until the next resize.)
    for (const auto size :
         {juce::Point<int> (600, 400), juce::Point<int> (1100, 900), juce::Point<int> (820, 640)})
    {
        SCOPED_TRACE (testing::Message() << size.x << " x " << size.y);
        editor->setSize (size.x, size.y);
        EXPECT_TRUE (pumpUntil ([&] { return pluginWindowHas (size, false); }));
        ASSERT_TRUE (hostHandledTheResize (display, *editor, size));
        EXPECT_TRUE (pumpUntil ([&] { return pluginWindowHas (size, true); }))
            << "the plug-in did not draw into its window";
        EXPECT_TRUE (streaming.carriesOn());
    }

    // Closed as a host closes it, while the audio thread is processing.
    editor.reset();
    EXPECT_TRUE (streaming.carriesOn());
    streaming.stop();

    EXPECT_GT (streaming.blocksDone.load(), 0);
    EXPECT_EQ (streaming.blocksChanged.load(), 0) << "of " << streaming.blocksDone.load() << " blocks";
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedWindow, testing::ValuesIn (builtFormats()),
                          [] (const auto& testCase) { return std::string (testCase.param->name); });
