/*
 * Keeps a running average of frame times and counts consecutive slow or fast frames against the
 * current mode, switching mode once a run is long enough. Each switch is stored in a process-wide
 * atomic that seeds budgets constructed later.
 */
#include "ui_core/visualizer/PaintBudget.h"

#include <atomic>

namespace ui_core
{
namespace
{
    std::atomic<bool> degradedByDefault{false};
} // namespace

PaintBudget::PaintBudget()
    : degraded (sharedDefault())
{
}

bool PaintBudget::sharedDefault() noexcept
{
    return degradedByDefault.load();
}

void PaintBudget::setSharedDefault (bool isDegraded) noexcept
{
    degradedByDefault.store (isDegraded);
}

void PaintBudget::restart (bool startDegraded) noexcept
{
    degraded = startDegraded;
    average = 0.0;
    slowFrames = 0;
    fastFrames = 0;
}

void PaintBudget::frameFinished (double frameMs)
{
    // The average weights the newest frame by 0.2. Starting from 0, 10 ms frames give 2, 3.6,
    // 4.88, 5.904 and then 6.72 ms, so the fifth frame is the first to count as slow.
    if (frameMs < 100.0)
        average = 0.2 * frameMs + 0.8 * average;

    const auto wasDegraded = degraded;

    if (! degraded)
    {
        if (average > slowAverageMs)
        {
            fastFrames = 0;
            degraded = ++slowFrames >= slowFramesToDegrade;
        }
        else
        {
            slowFrames = 0;
        }
    }
    else
    {
        if (average < fastAverageMs)
        {
            slowFrames = 0;
            degraded = ++fastFrames < fastFramesToRecover;
        }
        else
        {
            fastFrames = 0;
        }
    }

    if (degraded != wasDegraded)
    {
        // Both counters restart on a switch, so the new mode needs its own full run before
        // switching back.
        slowFrames = 0;
        fastFrames = 0;
        setSharedDefault (degraded);
    }
}
} // namespace ui_core
