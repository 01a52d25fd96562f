#include "ui_core/widgets/PolledAsyncUpdater.h"

namespace ui_core
{
namespace
{
    constexpr int pollsPerSecond = 60;
}

/** The one timer that looks at every updater's flag. */
class PolledAsyncUpdater::SharedPoller : private juce::Timer
{
public:
    void add (PolledAsyncUpdater& updater)
    {
        updaters.add (&updater);

        if (! isTimerRunning())
            startTimerHz (pollsPerSecond);
    }

    void remove (PolledAsyncUpdater& updater) { updaters.removeFirstMatchingValue (&updater); }

private:
    void timerCallback() override
    {
        // A handler may delete updaters, its own included: each is looked up again before it is asked, and
        // the poller outlives the loop even when the last updater goes.
        const juce::SharedResourcePointer<SharedPoller> keepAlive;
        const auto polled = updaters;

        for (auto* updater : polled)
            if (updaters.contains (updater))
                updater->handleIfPending();
    }

    juce::Array<PolledAsyncUpdater*> updaters;
};

PolledAsyncUpdater::PolledAsyncUpdater()
{
    poller->add (*this);
}

PolledAsyncUpdater::~PolledAsyncUpdater()
{
    poller->remove (*this);
}

void PolledAsyncUpdater::triggerAsyncUpdate() noexcept
{
    pending.store (true, std::memory_order_release);
}

void PolledAsyncUpdater::cancelPendingUpdate() noexcept
{
    pending.store (false, std::memory_order_release);
}

bool PolledAsyncUpdater::callerIsMessageThread() noexcept
{
    return juce::MessageManager::existsAndIsLockedByCurrentThread();
}

void PolledAsyncUpdater::handleIfPending()
{
    if (pending.exchange (false, std::memory_order_acq_rel))
        handleAsyncUpdate();
}
} // namespace ui_core
