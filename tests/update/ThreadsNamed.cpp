#include "ThreadsNamed.h"

#include "update/MillisecondStopwatch.h"

int threadsNamed (const juce::String& name)
{
    int count = 0;

    for (const auto& thread :
         juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (thread.getChildFile ("comm").loadFileAsString().trim() == name)
            ++count;

    return count;
}

bool waitUntilNoThreadNamed (const juce::String& name, int timeoutMs)
{
    for (const MillisecondStopwatch waiting;; juce::Thread::sleep (5))
    {
        // The count is checked before the timeout, so a timeout of 0 still checks once.
        if (threadsNamed (name) == 0)
            return true;
        if (waiting.hasReached ((juce::uint32) timeoutMs))
            return false;
    }
}
