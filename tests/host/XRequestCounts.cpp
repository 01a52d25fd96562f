/*
 * Counts the X requests that each client of the display sends while the JUCE message loop runs,
 * using the server's RECORD extension. Two connections do the work: one creates, disables and
 * frees the recording context, and the other receives the recorded requests. The data connection
 * is drained with XRecordProcessReplies, which calls intercept on the calling thread. intercept
 * tallies each request under its client's resource-id base in a Recording on the caller's stack.
 * The order matters: create and sync, enable, pump the loop, disable and sync, then drain until
 * end-of-data. The counting's own two connections are dropped from the result.
 */
#include "XRequestCounts.h"

#include "update/MillisecondStopwatch.h"

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>
#include <X11/Xlibint.h> // a connection's resource-id base
#include <X11/extensions/record.h>

#include <initializer_list>

namespace x_requests
{
namespace
{
    // Shared between the counting loops and intercept through the closure pointer. ended is set
    // only when the server reports end-of-data after the context is disabled.
    struct Recording
    {
        std::map<unsigned long, Counts> counts;
        bool ended = false;
    };

    // The opcode is the first byte of a request; a linear scan over the seven listed opcodes
    // decides.
    bool isQuestion (int opcode)
    {
        // GetWindowAttributes, GetGeometry, QueryTree, GetProperty, TranslateCoordinates, SetInputFocus,
        // GetInputFocus.
        for (auto question : {3, 14, 15, 20, 40, 42, 43})
            if (opcode == question)
                return true;

        return false;
    }

    void intercept (XPointer closure, XRecordInterceptData* data)
    {
        auto& recording = *reinterpret_cast<Recording*> (closure);

        // The data_len check comes before data[0] is read, so an empty datum is never indexed.
        // Every other category is ignored except end-of-data.
        if (data->category == XRecordFromClient && data->data_len > 0)
        {
            // operator[] creates zeroed Counts the first time a client's id base appears.
            auto& counts = recording.counts[data->id_base];
            ++counts.all;
            counts.questions += isQuestion (data->data[0]) ? 1 : 0;
        }
        else if (data->category == XRecordEndOfData)
        {
            recording.ended = true;
        }

        // Every datum handed to intercept is freed here, whether it was counted or not.
        XRecordFreeData (data);
    }
} // namespace

bool recordable()
{
    // A connection opened only for this probe and closed before returning; no display means not
    // recordable.
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    int major = 0, minor = 0;
    const auto present = XRecordQueryVersion (display, &major, &minor) != 0;
    XCloseDisplay (display);
    return present;
}

std::map<unsigned long, Counts> countWhileTheMessageLoopRuns (int milliseconds)
{
    // One connection controls the recording; the recorded requests arrive on the other.
    auto* control = XOpenDisplay (nullptr);
    auto* data = XOpenDisplay (nullptr);

    // The range covers core opcodes 1 to 127 and every extension major from 128 to 255 with any
    // minor, so any request is recorded.
    XRecordClientSpec clients = XRecordAllClients;
    auto* range = XRecordAllocRange();
    range->core_requests.first = 1;
    range->core_requests.last = 127;
    range->ext_requests.ext_major.first = 128;
    range->ext_requests.ext_major.last = 255;
    range->ext_requests.ext_minor.first = 0;
    range->ext_requests.ext_minor.last = 65535;
    const auto context = XRecordCreateContext (control, 0, &clients, 1, &range, 1);
    XFree (range);
    // The sync makes the context exist on the server before the other connection enables it.
    XSync (control, False);

    Recording recording;
    // The async enable returns at once. recording must stay alive until the drain below ends,
    // because intercept writes into it.
    XRecordEnableContextAsync (data, context, intercept, reinterpret_cast<XPointer> (&recording));

    // Draining alternates with 5 ms dispatch slices, so requests caused by the loop are counted as
    // they happen; 1000 ms gives about 200 slices.
    for (const MillisecondStopwatch counting; ! counting.hasReached ((juce::uint32) milliseconds);)
    {
        XRecordProcessReplies (data);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    // Disabling and syncing on the control connection makes the server send end-of-data on the
    // data connection.
    XRecordDisableContext (control, context);
    XSync (control, False);

    // The drain waits at most 5 s, so a server that never reports the end cannot hang the test.
    for (const MillisecondStopwatch waiting; ! recording.ended && ! waiting.hasReached (5000);)
    {
        XRecordProcessReplies (data);
        juce::Thread::sleep (1);
    }

    XRecordFreeContext (control, context);

    for (auto* own : {control, data})
    {
        // resource_base is the same key intercept used, so the traffic of both counting
        // connections is removed.
        recording.counts.erase (own->resource_base);
        XCloseDisplay (own);
    }

    return recording.counts;
}
} // namespace x_requests
