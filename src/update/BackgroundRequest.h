#pragma once

#include "update/HttpTransfer.h"
#include "update/MillisecondStopwatch.h"

#include <juce_core/juce_core.h>

#include <memory>

/** A GET request that runs on a worker thread of its own, so that whoever waits for it can stop
    waiting at any moment, whatever the network does.

    Only a 200 answer counts; any other status, a transfer that fails or breaks off, or a request that
    runs out of time or is stopped leaves the response empty. Redirects are followed by hand, at most
    `maxRedirects` of them and only as redirectTarget allows (on the address's own host, never from
    https to plain http). The answer is read up to `maxResponseBytes`; a longer one is cut there.

    The whole request, redirects included, ends at its time limit, and within maxStopDelayMs of stop()
    in whatever phase it is (see HttpTransfer). JUCE's shutdown stops and joins the requests still
    running, so none runs on after the plug-in's code is unloaded, and a host that unloads the plug-in
    waits at most that long.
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

    /** The longest a request takes to end once stopped: the transfer's own delay, with room for the
        worker to be scheduled on a busy machine. */
    static constexpr int maxStopDelayMs = 1000;

    /** Starts fetching the address on a worker. */
    static std::shared_ptr<BackgroundRequest> start (const juce::String& address, Limits limits);

    /** Waits at most the given time for the request to finish; true when it has. */
    bool waitUntilFinished (int timeoutMs) const;

    /** The text answered; empty when the request failed. Valid once waitUntilFinished returned true. */
    const juce::String& getResponse() const noexcept { return response; }

    /** Asks the request to end without an answer, within maxStopDelayMs. Any thread. */
    void stop() noexcept;

    BackgroundRequest (juce::String address, Limits limits);

private:
    class Worker;
    class Workers;

    void perform();
    juce::String fetch();

    const juce::String address;
    const Limits limits;
    const MillisecondStopwatch stopwatch;
    HttpTransfer transfer;
    juce::String response;
    juce::WaitableEvent finished{true};
};
