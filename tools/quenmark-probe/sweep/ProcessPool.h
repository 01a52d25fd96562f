#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** How a program run ended, and what it printed. */
struct ProcessOutcome
{
    bool started = false;
    int exitCode = -1;         // when it exited
    int signal = 0;            // when a signal ended it (a crash), else 0
    juce::String out, err;     // its standard output and error
    juce::String startFailure; // why it could not be started

    bool succeeded() const { return started && signal == 0 && exitCode == 0; }

    /** "exit code 3", "crashed (Segmentation fault, signal 11)" or why it did not start. */
    juce::String describeEnd() const;
};

/** Runs programs side by side in processes of their own, at most maxParallel at once.

    Each command is a program path followed by its arguments. A run gets the caller's environment and
    working folder, reads nothing (standard input is /dev/null), and its output is collected in
    temporary files that have no name from the start, so a program that prints a lot never stalls on a
    full pipe and nothing is left in the temporary folder whatever becomes of this process. A program
    that crashes ends only its own run. onFinished is called on the calling thread for each run as it
    ends, in the order they end; the call returns when every run has ended.

    Once shouldStop returns true, no further run starts and the running ones are asked to end
    (SIGTERM; SIGKILL for one still running 5 s later); they are reported as they end. Runs that never
    started are not reported.
*/
void runProcesses (const std::vector<juce::StringArray>& commands, int maxParallel,
                   const std::function<void (size_t index, const ProcessOutcome&)>& onFinished,
                   const std::function<bool()>& shouldStop = {});
