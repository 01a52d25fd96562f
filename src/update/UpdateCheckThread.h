#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** One check for a newer release ("UpdateCheck"): fetches the endpoint once and hands the answer to the
    message thread.

    The answer (empty when the request failed) is delivered through `deliver` on the message thread, and
    only while `owner` (the window that started the check) still exists; an answer that arrives after
    the owner has gone, or after the thread was asked to exit, is dropped.

    The request itself runs on a worker of its own (BackgroundRequest), so this thread ends within a few
    milliseconds of being asked to exit: the owner's stopThread (500) always succeeds, even while the
    server is slow or silent. The abandoned request ends on its own within four connection timeouts.
*/
class UpdateCheckThread : public juce::Thread
{
public:
    using Delivery = std::function<void (const juce::String& response, const juce::String& currentVersion)>;

    static constexpr int defaultConnectionTimeoutMs = 5000;

    /** The answer is read up to this size; a longer one is cut there (and then no longer parses). */
    static constexpr size_t maxResponseBytes = 256 * 1024;

    UpdateCheckThread (juce::String endpointAddress, juce::String currentVersion,
                       juce::WeakReference<juce::Component> owner, Delivery deliver,
                       int connectionTimeoutMs = defaultConnectionTimeoutMs);
    ~UpdateCheckThread() override;

    void run() override;

private:
    const juce::String endpointAddress;
    const juce::String currentVersion;
    const juce::WeakReference<juce::Component> owner;
    const Delivery deliver;
    const int connectionTimeoutMs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateCheckThread)
};
