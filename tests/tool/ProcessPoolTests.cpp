#include "sweep/ProcessPool.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>

namespace
{
/** A shell command as a program run. */
juce::StringArray shell (const juce::String& script)
{
    return {"/bin/sh", "-c", script};
}

/** A shell loop that waits until the file exists; gives up with exit code 3 after 30 s, long after
    a working pool has run every process. */
juce::String waitFor (const juce::File& file)
{
    return "i=0; while [ ! -e '" + file.getFullPathName() +
           "' ]; do i=$((i+1)); [ $i -gt 3000 ] && exit 3; sleep 0.01; done";
}

class ProcessPool : public testing::Test
{
protected:
    ProcessPool() { folder.createDirectory(); }
    ~ProcessPool() override { folder.deleteRecursively(); }

    /** Runs the commands and returns every outcome by index, and the order in which they ended. */
    std::map<size_t, ProcessOutcome> run (const std::vector<juce::StringArray>& commands, int maxParallel)
    {
        std::map<size_t, ProcessOutcome> outcomes;
        runProcesses (commands, maxParallel,
                      [&] (size_t index, const ProcessOutcome& outcome)
                      {
                          EXPECT_EQ (outcomes.count (index), 0u) << "reported twice: " << index;
                          outcomes[index] = outcome;
                          endOrder.push_back (index);
                      });
        return outcomes;
    }

    const juce::File folder = uniqueTemporaryFolder ("quenmark-process-pool");
    std::vector<size_t> endOrder;
};

// Each run ends in its own way and is reported so: exit codes, output and errors kept apart, a crash as
// its signal, a program that does not exist as a failure to start; none of them stops the others.
TEST_F (ProcessPool, ReportsHowEachRunEnded)
{
    const auto outcomes = run ({shell ("echo out; echo err >&2"),
                                shell ("exit 7"),
                                shell ("kill -SEGV $$"),
                                {folder.getChildFile ("no-such-program").getFullPathName()},
                                shell ("head -c 1000000 /dev/zero | tr '\\0' x")},
                               2);
    ASSERT_EQ (outcomes.size(), 5u);

    EXPECT_TRUE (outcomes.at (0).succeeded());
    EXPECT_EQ (outcomes.at (0).out, "out\n");
    EXPECT_EQ (outcomes.at (0).err, "err\n");

    EXPECT_FALSE (outcomes.at (1).succeeded());
    EXPECT_EQ (outcomes.at (1).exitCode, 7);
    EXPECT_EQ (outcomes.at (1).describeEnd(), "exit code 7");

    EXPECT_EQ (outcomes.at (2).signal, SIGSEGV);
    EXPECT_TRUE (outcomes.at (2).describeEnd().startsWith ("crashed (Segmentation fault, signal 11)"))
        << outcomes.at (2).describeEnd();

    EXPECT_FALSE (outcomes.at (3).started);
    EXPECT_TRUE (outcomes.at (3).describeEnd().startsWith ("could not start: "))
        << outcomes.at (3).describeEnd();

    // More output than a pipe holds: collected whole, and the run did not stall on it.
    EXPECT_TRUE (outcomes.at (4).succeeded()) << outcomes.at (4).describeEnd();
    EXPECT_EQ (outcomes.at (4).out.length(), 1000000);
}

// Runs are side by side: two that each wait for the other both finish, and the one that ends first is
// reported first. The first run waits until the second has ended and been collected by the pool (until
// then, even ended, its process still exists), so the order is certain.
TEST_F (ProcessPool, RunsSideBySideAndReportsEachAsItEnds)
{
    const auto first = folder.getChildFile ("first"), second = folder.getChildFile ("second"),
               secondPid = folder.getChildFile ("second-pid");
    const auto outcomes = run (
        {shell (
             "touch '" + first.getFullPathName() + "'; " + waitFor (second) + "; " + waitFor (secondPid) +
             "; pid=$(cat '" + secondPid.getFullPathName() +
             "'); i=0; while kill -0 $pid 2>/dev/null; do i=$((i+1)); [ $i -gt 3000 ] && exit 4; sleep 0.01; "
             "done"),
         shell ("touch '" + second.getFullPathName() + "'; " + waitFor (first) + "; echo $$ > '" +
                secondPid.getFullPathName() + ".new'; mv '" + secondPid.getFullPathName() + ".new' '" +
                secondPid.getFullPathName() + "'")},
        2);

    ASSERT_EQ (outcomes.size(), 2u);
    EXPECT_TRUE (outcomes.at (0).succeeded()) << outcomes.at (0).describeEnd();
    EXPECT_TRUE (outcomes.at (1).succeeded()) << outcomes.at (1).describeEnd();
    EXPECT_EQ (endOrder, (std::vector<size_t>{1, 0}));
}

// No more run at once than asked: with one at a time, every run finds itself alone.
TEST_F (ProcessPool, RunsNoMoreThanAskedAtOnce)
{
    const auto running = folder.getChildFile ("running");
    running.createDirectory();
    std::vector<juce::StringArray> commands;

    for (int i = 0; i < 4; ++i)
    {
        const auto mine = running.getChildFile (juce::String (i)).getFullPathName();
        commands.push_back (shell ("touch '" + mine + "'; [ \"$(ls '" + running.getFullPathName() +
                                   "' | wc -l)\" -eq 1 ] || exit 5; rm '" + mine + "'"));
    }

    const auto outcomes = run (commands, 1);
    ASSERT_EQ (outcomes.size(), 4u);

    for (const auto& [index, outcome] : outcomes)
        EXPECT_TRUE (outcome.succeeded()) << index << ": " << outcome.describeEnd();

    EXPECT_EQ (endOrder, (std::vector<size_t>{0, 1, 2, 3}));
}
} // namespace
