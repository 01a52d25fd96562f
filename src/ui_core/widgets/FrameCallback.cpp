/*
 * Runs onFrame on a 60 Hz timer until the first real vertical blank stops that timer. Each timer
 * tick also makes the window show its pending repaints.
 */
#include "ui_core/widgets/FrameCallback.h"

namespace ui_core
{
FrameCallback::FrameCallback (juce::Component& c, std::function<void()> callback)
    : component (c)
    , onFrame (std::move (callback))
    , attachment (&c,
                  [this]
                  {
                      stopTimer();

                      if (onFrame != nullptr)
                          onFrame();
                  })
{
    startTimerHz (60);
}

FrameCallback::~FrameCallback()
{
    stopTimer();
}

void FrameCallback::timerCallback()
{
    if (onFrame != nullptr)
        onFrame();

    // A component that is not on screen has no peer, so only onFrame runs.
    if (auto* peer = component.getPeer())
        peer->performAnyPendingRepaintsNow();
}
} // namespace ui_core
