#pragma once

#include <juce_core/juce_core.h>

/** Measures time on JUCE's millisecond counter.

    The counter is 32 bits wide and wraps around every 49.7 days, so a deadline computed ahead as
    "now + duration" can wrap and compare wrongly; the elapsed time, the difference of two readings in
    unsigned arithmetic, stays right across the wrap.
*/
class MillisecondStopwatch
{
public:
    explicit MillisecondStopwatch (juce::uint32 startMs = juce::Time::getMillisecondCounter()) noexcept
        : start (startMs)
    {
    }

    juce::uint32 elapsedMs (juce::uint32 nowMs = juce::Time::getMillisecondCounter()) const noexcept
    {
        return nowMs - start;
    }

    bool hasReached (juce::uint32 durationMs,
                     juce::uint32 nowMs = juce::Time::getMillisecondCounter()) const noexcept
    {
        return elapsedMs (nowMs) >= durationMs;
    }

private:
    juce::uint32 start;
};
