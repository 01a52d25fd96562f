#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** Runs the message loop until the condition holds; false if it still does not after the time limit (by
    default two minutes, a bound that only a broken program reaches). */
inline bool pumpUntil (const std::function<bool()>& condition, juce::uint32 timeoutMs = 120000)
{
    const auto start = juce::Time::getMillisecondCounter(); // elapsed time stays right across the wrap

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() - start > timeoutMs)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    return true;
}
