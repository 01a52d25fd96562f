#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** A GET request that runs on a worker thread of its own, so that whoever waits for it can stop
    waiting at any moment, whatever the network does.

    A request nobody waits for any more runs to its end on its own, within four times its connection
    timeout. The workers are joined when JUCE shuts down, so none runs on after the plug-in's
    code is unloaded.
*/
class BackgroundRequest
{
public:
    /** Starts fetching the address; the answer is read up to `maxResponseBytes` (a longer one is cut). */
    static std::shared_ptr<const BackgroundRequest> start (const juce::String& address,
                                                           int connectionTimeoutMs, size_t maxResponseBytes);

    /** Waits at most the given time for the request to finish; true when it has. */
    bool waitUntilFinished (int timeoutMs) const;

    /** The text answered; empty when the request failed. Valid once waitUntilFinished returned true. */
    const juce::String& getResponse() const noexcept { return response; }

    BackgroundRequest (juce::String address, int connectionTimeoutMs, size_t maxResponseBytes);

private:
    class Worker;
    class Workers;

    void perform();

    const juce::String address;
    const int connectionTimeoutMs;
    const size_t maxResponseBytes;
    juce::String response;
    juce::WaitableEvent finished{true};
};
