#pragma once

#include "MessageLoop.h"

#include <memory>

/** Runs the message loop until every task posted to it before this call has run (they run in order);
    false if that takes two minutes. Proves that an answer posted earlier has been handled (or dropped). */
inline bool runPostedTasks()
{
    const auto reached = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([reached] { *reached = true; });
    return pumpUntil ([reached] { return *reached; });
}
