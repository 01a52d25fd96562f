#include "ui_core/widgets/HostWindowWatch.h"

#include "ui_core/widgets/HostWindowEmbedding.h"

#if JUCE_LINUX || JUCE_BSD
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>
#endif

namespace ui_core
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
    struct FreeWithFree
    {
        void operator() (void* memory) const noexcept { std::free (memory); }
    };

    template <typename Reply>
    using Answer = std::unique_ptr<Reply, FreeWithFree>;

    // XCB hands a failed request's error to the one who waits for the answer instead of to an error handler:
    // a window of another program that closed before the question reached the server gives no answer.
    template <typename Reply, typename Cookie>
    Answer<Reply> waitFor (xcb_connection_t* connection, Cookie cookie,
                           Reply* (*reply) (xcb_connection_t*, Cookie, xcb_generic_error_t**) )
    {
        xcb_generic_error_t* error = nullptr;
        Answer<Reply> answer (reply (connection, cookie, &error));
        std::free (error);
        return answer;
    }

    // No window tree is deeper; it bounds every walk towards the root.
    constexpr int deepestWindowTree = 64;

    xcb_window_t windowOf (const juce::Component& component)
    {
        auto* peer = component.getPeer();
        return peer == nullptr ? XCB_NONE : (xcb_window_t) (juce::pointer_sized_uint) peer->getNativeHandle();
    }
} // namespace

class XcbHostWindowWatch final : public HostWindowWatch, private juce::AsyncUpdater
{
public:
    static std::unique_ptr<HostWindowWatch> open (xcb_window_t pluginWindow)
    {
        // The display JUCE opens: DISPLAY's, else the first.
        auto* connection = xcb_connect (std::getenv ("DISPLAY") != nullptr ? nullptr : ":0.0", nullptr);

        if (xcb_connection_has_error (connection) != 0)
        {
            xcb_disconnect (connection);
            return nullptr;
        }

        std::unique_ptr<XcbHostWindowWatch> watch (new XcbHostWindowWatch (connection, pluginWindow));
        return watch->learnTheHoldingWindows() ? std::move (watch) : nullptr;
    }

    ~XcbHostWindowWatch() override
    {
        *alive = false;
        juce::LinuxEventLoop::unregisterFdCallback (xcb_get_file_descriptor (connection));
        xcb_disconnect (connection);
    }

    Place focusPlace() override
    {
        const auto focus = ask (xcb_get_input_focus (connection), xcb_get_input_focus_reply);
        return focus == nullptr ? Place::elsewhere : placeOf (focus->focus);
    }

    Place placeOf (juce::uint32 window) override
    {
        if (window == XCB_NONE || window == XCB_INPUT_FOCUS_POINTER_ROOT)
            return Place::elsewhere;

        for (int depth = 0; depth < deepestWindowTree; ++depth)
        {
            if (window == pluginWindow)
                return Place::pluginWindow;

            if (window == floatingWindow)
                return Place::floatingWindow;

            if (std::find (hostWindows.begin(), hostWindows.end(), window) != hostWindows.end())
                return Place::hostWindow;

            if (window == root)
                return Place::elsewhere;

            const auto tree = ask (xcb_query_tree (connection, window), xcb_query_tree_reply);

            if (tree == nullptr || tree->parent == XCB_NONE)
                return Place::elsewhere; // the window has gone

            window = tree->parent;
        }

        return Place::elsewhere;
    }

    bool pointerWithin (juce::Rectangle<int> screenArea) override
    {
        const auto pointer = ask (xcb_query_pointer (connection, root), xcb_query_pointer_reply);

        if (pointer == nullptr || pointer->same_screen == 0)
            return false;

        const auto physical = juce::Desktop::getInstance().getDisplays().logicalToPhysical (screenArea);
        return physical.expanded (2).contains (pointer->root_x, pointer->root_y);
    }

    void watchFocusOf (const juce::Component* window) override
    {
        if (floatingWindow != XCB_NONE)
            selectEvents (floatingWindow, XCB_EVENT_MASK_NO_EVENT);

        floatingWindow = window == nullptr ? XCB_NONE : windowOf (*window);

        if (floatingWindow != XCB_NONE)
            selectEvents (floatingWindow, XCB_EVENT_MASK_FOCUS_CHANGE);

        xcb_flush (connection);
    }

    void watchPlace() override
    {
        selectEvents (pluginWindow, XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY);

        for (auto window : holdingWindows)
            selectEvents (window, XCB_EVENT_MASK_STRUCTURE_NOTIFY);

        // Asked after the events are chosen: a change from here on is reported.
        placeOnScreen = currentPlace();
        watchingPlace = true;
    }

private:
    XcbHostWindowWatch (xcb_connection_t* connectionToUse, xcb_window_t window)
        : connection (connectionToUse)
        , pluginWindow (window)
    {
        // The event loop gathers the callbacks of all ready descriptors before it calls them, so this one may
        // still be called after another one of them has ended the watch.
        juce::LinuxEventLoop::registerFdCallback (xcb_get_file_descriptor (connection),
                                                  [this, stillAlive = alive] (int)
                                                  {
                                                      if (*stillAlive)
                                                          dispatchEvents();
                                                  });
    }

    // The windows from the plug-in's parent up to the root's child, and which of them are the host's: up to
    // its top-level window, the first one that the window manager marks as a managed client (the windows
    // above it are the manager's frame); without a window manager, all of them.
    bool learnTheHoldingWindows()
    {
        const auto wmState = internedAtom ("WM_STATE");

        for (auto window = pluginWindow; holdingWindows.size() < (size_t) deepestWindowTree;)
        {
            const auto tree = ask (xcb_query_tree (connection, window), xcb_query_tree_reply);

            if (tree == nullptr)
                return false;

            root = tree->root;

            if (tree->parent == root || tree->parent == XCB_NONE)
                break;

            window = tree->parent;
            holdingWindows.push_back (window);

            if (hostWindows.empty() && wmState != XCB_NONE && hasProperty (window, wmState))
                hostWindows = holdingWindows;
        }

        if (hostWindows.empty())
            hostWindows = holdingWindows;

        if (hostWindows.empty())
            return false; // a top-level window of our own

        selectEvents (pluginWindow, XCB_EVENT_MASK_FOCUS_CHANGE);
        xcb_flush (connection);
        return true;
    }

    xcb_atom_t internedAtom (const char* name)
    {
        const auto atom =
            ask (xcb_intern_atom (connection, 1, (uint16_t) std::strlen (name), name), xcb_intern_atom_reply);
        return atom == nullptr ? XCB_NONE : atom->atom;
    }

    bool hasProperty (xcb_window_t window, xcb_atom_t property)
    {
        const auto value =
            ask (xcb_get_property (connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
                 xcb_get_property_reply);
        return value != nullptr && value->type != XCB_NONE;
    }

    // Where the plug-in's window shows on the screen; none when it is not shown.
    std::optional<juce::Point<int>> currentPlace()
    {
        const auto attributes =
            ask (xcb_get_window_attributes (connection, pluginWindow), xcb_get_window_attributes_reply);

        if (attributes == nullptr || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            return std::nullopt;

        const auto position = ask (xcb_translate_coordinates (connection, pluginWindow, root, 0, 0),
                                   xcb_translate_coordinates_reply);

        if (position == nullptr)
            return std::nullopt;

        return juce::Point<int> (position->dst_x, position->dst_y);
    }

    void selectEvents (xcb_window_t window, uint32_t mask)
    {
        // Unchecked: a window that has gone makes an error that arrives among the events and is dropped
        // there.
        xcb_change_window_attributes (connection, window, XCB_CW_EVENT_MASK, &mask);
    }

    // A question and its answer. Events that came before the answer wait in the connection's queue, where the
    // descriptor no longer shows them, so they are read on the next pass of the message loop.
    template <typename Reply, typename Cookie>
    Answer<Reply> ask (Cookie cookie, Reply* (*reply) (xcb_connection_t*, Cookie, xcb_generic_error_t**) )
    {
        auto answer = waitFor (connection, cookie, reply);
        triggerAsyncUpdate();
        return answer;
    }

    void handleAsyncUpdate() override { dispatchEvents(); }

    void dispatchEvents()
    {
        // A reported change may end this watch: nothing of it is touched after that.
        const auto stillAlive = alive;

        while (*stillAlive)
        {
            const Answer<xcb_generic_event_t> event (xcb_poll_for_event (connection));

            if (event == nullptr)
                break;

            handle (*event);
        }
    }

    void handle (const xcb_generic_event_t& event)
    {
        switch (event.response_type & 0x7f) // without the flag of an event sent by another client
        {
            case XCB_FOCUS_OUT:
            {
                const auto& focus = reinterpret_cast<const xcb_focus_out_event_t&> (event);

                // A grab (the window manager's while it switches windows, a menu's) only lends the keys.
                if (focus.mode != XCB_NOTIFY_MODE_GRAB &&
                    (focus.event == pluginWindow || focus.event == floatingWindow))
                    report (onFocusLeft);

                break;
            }

            case XCB_FOCUS_IN:
            {
                const auto& focus = reinterpret_cast<const xcb_focus_in_event_t&> (event);

                if (focus.mode != XCB_NOTIFY_MODE_GRAB && focus.event == pluginWindow)
                    report (onFocusArrived);

                break;
            }

            case XCB_CONFIGURE_NOTIFY:
            case XCB_UNMAP_NOTIFY:
            case XCB_DESTROY_NOTIFY:
            case XCB_REPARENT_NOTIFY:
                // A window's restacking and a host's resizing around the plug-in change nothing of its place.
                if (watchingPlace && currentPlace() != placeOnScreen)
                {
                    watchingPlace = false;
                    report (onPlaceChanged);
                }

                break;

            default:
                break; // errors of unchecked requests among them
        }
    }

    static void report (const std::function<void()>& callback)
    {
        if (auto copy = callback) // the callback may end the watch that holds it
            copy();
    }

    xcb_connection_t* const connection;
    const xcb_window_t pluginWindow;
    xcb_window_t root = XCB_NONE, floatingWindow = XCB_NONE;
    std::vector<xcb_window_t> holdingWindows, hostWindows;
    std::optional<juce::Point<int>> placeOnScreen;
    bool watchingPlace = false;
    const std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};

std::unique_ptr<HostWindowWatch> HostWindowWatch::create (const juce::Component& shown)
{
    const auto window = windowOf (shown);
    return window == XCB_NONE || ! isInsideHostWindow (shown) ? nullptr : XcbHostWindowWatch::open (window);
}
#else
std::unique_ptr<HostWindowWatch> HostWindowWatch::create (const juce::Component&)
{
    return nullptr;
}
#endif
} // namespace ui_core
