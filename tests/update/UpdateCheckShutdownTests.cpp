#include "update/BackgroundRequest.h"
#include "update/UpdateCheckThread.h"

#include <gtest/gtest.h>

TEST (UpdateCheckShutdown, UnloadingThePlugInDuringACheckEndsWithinTheStopDelay)
{
    // The stand-in host (UnloadingHost.cpp) chooses the check against a server that trickles its answer
    // for ever, then closes the window, deletes the plug-in and shuts JUCE down, and reports how long
    // that took. A request that ran on until its time limit (20 s) or until the server stopped (never)
    // would hold the host up that long.
    const int bound = BackgroundRequest::maxStopDelayMs (UpdateCheckThread::defaultConnectionTimeoutMs);

    juce::ChildProcess host;
    ASSERT_TRUE (host.start (juce::StringArray (QUENMARK_UNLOADING_HOST)));

    const bool ended = host.waitForProcessToFinish (120000);
    if (! ended)
        host.kill();
    const auto output = host.readAllProcessOutput();

    ASSERT_TRUE (ended) << "the host never finished unloading\n" << output;
    ASSERT_EQ (host.getExitCode(), 0u) << output;
    ASSERT_TRUE (output.contains ("unloaded in ")) << output;
    EXPECT_LT (output.fromFirstOccurrenceOf ("unloaded in ", false, false).getIntValue(), bound) << output;
}
