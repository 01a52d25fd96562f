#pragma once

#include "MessageLoop.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

/** Runs the message loop until every task posted to it before this call has run (they run in order);
    false if that takes two minutes. Proves that an answer posted earlier has been handled (or dropped). */
inline bool runPostedTasks()
{
    const auto reached = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([reached] { *reached = true; });
    return pumpUntil ([reached] { return *reached; });
}

/** The number of this process's threads with the given name (as JUCE names its threads on Linux). */
inline int threadsNamed (const std::string& name)
{
    int count = 0;
    std::error_code error;

    for (const auto& task : std::filesystem::directory_iterator ("/proc/self/task", error))
    {
        std::ifstream comm (task.path() / "comm");
        std::string threadName;
        if (std::getline (comm, threadName) && threadName == name)
            ++count;
    }

    return count;
}

/** Runs the message loop until no update check thread ("UpdateCheck") is left and then every task posted
    until then has run: whatever a check could deliver has then been handled or dropped. */
inline bool settleUpdateChecks()
{
    return pumpUntil ([] { return threadsNamed ("UpdateCheck") == 0; }) && runPostedTasks();
}
