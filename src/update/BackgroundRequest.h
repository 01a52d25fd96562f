#pragma once

#include "update/MillisecondStopwatch.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

/** A GET request that runs on a worker thread of its own, so that whoever waits for it can stop
    waiting at any moment, whatever the network does.

    Only a 200 answer counts; any other status, a transfer that fails or breaks off, or a request that
    runs out of time or is stopped leaves the response empty. Redirects are followed by hand, at most
    `maxRedirects` of them and only as redirectTarget allows (never from https to plain http). The
    answer is read up to `maxResponseBytes`; a longer one is cut there.

    A request ends on its own once it has run for its time limit, or soon after stop(): either takes
    effect at its next read, and libcurl ends a read that gets less than 100 bytes a second for one
    connection timeout, as measured over its window of up to five seconds. So a request ends within
    maxStopDelayMs of being stopped or of reaching its time limit, whatever the server does. JUCE's
    shutdown stops and joins the requests still running, so none runs on after the plug-in's code is
    unloaded and a host that unloads the plug-in waits at most that long.
*/
class BackgroundRequest
{
public:
    struct Limits
    {
        int connectionTimeoutMs;
        int timeLimitMs; ///< For the whole request, redirects included.
        size_t maxResponseBytes;
    };

    static constexpr int maxRedirects = 3;

    /** The longest a request takes to end once stopped or out of time: one connection timeout (which
        libcurl rounds up to whole seconds) plus its five-second speed window, one second of checking
        and one of waiting on the socket. */
    static constexpr int maxStopDelayMs (int connectionTimeoutMs) { return connectionTimeoutMs + 8000; }

    /** Starts fetching the address on a worker. */
    static std::shared_ptr<BackgroundRequest> start (const juce::String& address, Limits limits);

    /** Waits at most the given time for the request to finish; true when it has. */
    bool waitUntilFinished (int timeoutMs) const;

    /** The text answered; empty when the request failed. Valid once waitUntilFinished returned true. */
    const juce::String& getResponse() const noexcept { return response; }

    /** Asks the request to end without an answer; it does at its next read. Any thread. */
    void stop() noexcept { stopRequested = true; }

    BackgroundRequest (juce::String address, Limits limits);

private:
    class Worker;
    class Workers;

    void perform();
    juce::String fetch() const;
    juce::String readBody (juce::WebInputStream& stream) const;
    bool shouldEnd() const;

    const juce::String address;
    const Limits limits;
    const MillisecondStopwatch stopwatch;
    std::atomic<bool> stopRequested{false};
    juce::String response;
    juce::WaitableEvent finished{true};
};
