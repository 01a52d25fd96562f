#include "ui_core/widgets/PolledAsyncUpdater.h"

namespace ui_core
{
namespace
{
    constexpr int pollsPerSecond = 60;
}

PolledAsyncUpdater::PolledAsyncUpdater()
{
    poller.startTimerHz (pollsPerSecond);
}

PolledAsyncUpdater::~PolledAsyncUpdater() = default;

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

void PolledAsyncUpdater::Poller::timerCallback()
{
    if (owner.pending.exchange (false, std::memory_order_acq_rel))
        owner.handleAsyncUpdate();
}
} // namespace ui_core
