#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** One check for a newer release ("UpdateCheck"): fetches the endpoint once and hands the answer to the
    message thread.

    The answer (empty when the request failed) is delivered through `onAnswer` on the message thread,
    and only while `owner` (the window that started the check) still exists; an answer that arrives
    after the owner has gone, or after the thread was asked to exit, is dropped. A request that has not
    finished within timeLimitMs is given up and delivered as failed, so the answer or the failure is
    posted within that time whatever the server does.

    The request itself runs on a worker of its own (BackgroundRequest), so this thread ends within a few
    milliseconds of being asked to exit: the owner's stopThread (500) always succeeds, even while the
    server is slow or silent. The request is then stopped and ends on its own soon after
    (BackgroundRequest::maxStopDelayMs).
*/
class UpdateCheckThread : public juce::Thread
{
public:
    using Delivery = std::function<void (const juce::String& response, const juce::String& currentVersion)>;

    static constexpr int defaultConnectionTimeoutMs = 5000;

    /** How long a check may take, redirects and reading included. */
    static constexpr int timeLimitMs (int connectionTimeoutMs) { return 4 * connectionTimeoutMs; }

    /** The answer is read up to this size; a longer one is cut there (and then no longer parses). */
    static constexpr size_t maxResponseBytes = 256 * 1024;

    UpdateCheckThread (juce::String endpointAddress, juce::String currentVersion,
                       juce::WeakReference<juce::Component> owner, Delivery onAnswer,
                       int connectionTimeoutMs = defaultConnectionTimeoutMs);
    ~UpdateCheckThread() override;

    void run() override;

private:
    void deliver (const juce::String& response) const;

    const juce::String endpointAddress;
    const juce::String currentVersion;
    const juce::WeakReference<juce::Component> owner;
    const Delivery onAnswer;
    const int connectionTimeoutMs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateCheckThread)
};
