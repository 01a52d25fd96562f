#include "update/BackgroundRequest.h"

#include <gtest/gtest.h>

TEST (UpdateCheckShutdown, UnloadingThePlugInDuringACheckEndsAtOnceAndLeavesNoThreadOfIt)
{
    // The stand-in host (UnloadingHost.cpp) chooses the check against a misbehaving server, then closes
    // the window, deletes the plug-in and shuts JUCE down, and reports how long that took and how many of
    // the check's threads are left. A request that ran on until its time limit (20 s), until the server
    // stopped (never) or until the system gave up connecting would hold the host up that long, or run on in
    // a host whose copy of the plug-in's code is gone. The window and JUCE take their own time to close
    // on a loaded machine under the sanitizers; the margin is for that.
    const int bound = BackgroundRequest::maxStopDelayMs + 2000;

    for (const char* server : {"silent", "trickling-headers", "trickling-body", "never-connecting"})
    {
        juce::ChildProcess host;
        ASSERT_TRUE (host.start (juce::StringArray ({QUENMARK_UNLOADING_HOST, server})));

        const bool ended = host.waitForProcessToFinish (120000);
        if (! ended)
            host.kill();
        const auto output = host.readAllProcessOutput();

        ASSERT_TRUE (ended) << server << ": the host never finished unloading\n" << output;
        ASSERT_EQ (host.getExitCode(), 0u) << server << "\n" << output;
        ASSERT_TRUE (output.contains ("unloaded in ")) << output;
        EXPECT_LT (output.fromFirstOccurrenceOf ("unloaded in ", false, false).getIntValue(), bound)
            << server << ": " << output;
        EXPECT_TRUE (output.contains (", 0 threads of the check left")) << server << ": " << output;
    }
}
