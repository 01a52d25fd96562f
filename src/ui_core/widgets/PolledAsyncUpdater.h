#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

namespace ui_core
{
/** A juce::AsyncUpdater for updates that the audio thread triggers.

    Host automation notifies parameter listeners on the audio thread. JUCE's AsyncUpdater posts a message
    from there, which takes the message queue's lock and allocates when the queue grows; the audio thread
    must do neither. Here triggering only sets a flag, and a timer on the message thread looks for it 60
    times a second, as JUCE's VST3 wrapper does with the host's parameter changes. One timer serves every
    updater, so a window full of them wakes the message thread 60 times a second, not 60 times each.
    Construct and destroy on the message thread.
*/
class PolledAsyncUpdater
{
public:
    PolledAsyncUpdater();
    virtual ~PolledAsyncUpdater();

    /** Any thread: handleAsyncUpdate() follows on the message thread. */
    void triggerAsyncUpdate() noexcept;

    /** Any thread: a triggered update that has not been handled is dropped. */
    void cancelPendingUpdate() noexcept;

    /** Whether the calling thread may update components at once: the message thread, or a thread that
        holds its lock. Unlike juce::MessageManager::isThisTheMessageThread, asking takes no lock. */
    static bool callerIsMessageThread() noexcept;

protected:
    virtual void handleAsyncUpdate() = 0;

private:
    class SharedPoller;

    void handleIfPending();

    std::atomic<bool> pending{false};
    juce::SharedResourcePointer<SharedPoller> poller;

    JUCE_DECLARE_NON_COPYABLE (PolledAsyncUpdater)
};
} // namespace ui_core
