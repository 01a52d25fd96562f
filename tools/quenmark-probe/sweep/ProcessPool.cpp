#include "sweep/ProcessPool.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <csignal>
#include <spawn.h>
#include <string>
#include <unistd.h>
#include <sys/wait.h>

extern char** environ;

juce::String ProcessOutcome::describeEnd() const
{
    if (! started)
        return "could not start: " + startFailure;

    if (signal != 0)
        return "crashed (" + juce::String (strsignal (signal)) + ", signal " + juce::String (signal) + ")";

    return "exit code " + juce::String (exitCode);
}

namespace
{
/** One started program: its process and the files that collect its output. */
struct RunningProcess
{
    size_t index = 0;
    pid_t pid = 0;
    int outFile = -1, errFile = -1;
    std::optional<juce::uint32> terminatedAt; // when it was asked to end
};

/** A file in the temporary folder that is removed from it at once: it lives while it is open. */
int openNamelessFile()
{
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("quenmark-process-XXXXXX")
                       .getFullPathName()
                       .toStdString();
    const auto fd = mkostemp (pattern.data(), O_CLOEXEC);

    if (fd >= 0)
        unlink (pattern.c_str());

    return fd;
}

juce::String readWhole (int fd)
{
    juce::MemoryOutputStream text;
    char buffer[4096];
    lseek (fd, 0, SEEK_SET);

    for (auto n = read (fd, buffer, sizeof (buffer)); n > 0; n = read (fd, buffer, sizeof (buffer)))
        text.write (buffer, (size_t) n);

    return text.toUTF8();
}

/** Starts the command with posix_spawn, which neither copies the caller's memory nor runs anything
    of it in the child before the program starts. */
bool startProcess (const juce::StringArray& command, RunningProcess& process, juce::String& failure)
{
    process.outFile = openNamelessFile();
    process.errFile = openNamelessFile();

    if (process.outFile < 0 || process.errFile < 0)
    {
        failure = "cannot create a temporary file: " + juce::String (std::strerror (errno));
        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2 (&actions, process.outFile, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, process.errFile, STDERR_FILENO);

    std::vector<std::string> texts;
    std::vector<char*> argv;

    for (const auto& arg : command)
        texts.push_back (arg.toStdString());

    for (auto& text : texts)
        argv.push_back (text.data());

    argv.push_back (nullptr);

    const auto error = posix_spawn (&process.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);

    if (error != 0)
        failure = std::strerror (error);

    return error == 0;
}

void closeFiles (const RunningProcess& process)
{
    for (auto fd : {process.outFile, process.errFile})
        if (fd >= 0)
            close (fd);
}

/** Asks every running process to end, and ends those that were asked 5 s ago and still run. */
void stopAll (std::vector<RunningProcess>& running)
{
    constexpr juce::uint32 graceMs = 5000;
    const auto now = juce::Time::getMillisecondCounter();

    for (auto& process : running)
    {
        if (! process.terminatedAt)
        {
            kill (process.pid, SIGTERM);
            process.terminatedAt = now;
        }
        else if (now - *process.terminatedAt >= graceMs)
        {
            kill (process.pid, SIGKILL);
        }
    }
}

/** Waits until one of the running processes has ended and returns its position in running; its
    status is empty when the system lost track of it. Asks them all to end once shouldStop says so. */
size_t waitForAnyToEnd (std::vector<RunningProcess>& running, std::optional<int>& status,
                        const std::function<bool()>& shouldStop)
{
    for (;;)
    {
        for (size_t i = 0; i < running.size(); ++i)
        {
            int raw = 0;
            const auto ended = waitpid (running[i].pid, &raw, WNOHANG);

            if (ended == running[i].pid)
                status = raw;

            if (ended == running[i].pid || (ended < 0 && errno != EINTR))
                return i;
        }

        if (shouldStop && shouldStop())
            stopAll (running);

        // Only this pool's own processes are waited for, never another part of the program's.
        juce::Thread::sleep (2);
    }
}

ProcessOutcome collect (const RunningProcess& process, std::optional<int> status)
{
    ProcessOutcome outcome;
    outcome.started = true;
    outcome.exitCode = status && WIFEXITED (*status) ? WEXITSTATUS (*status) : -1;
    outcome.signal = status && WIFSIGNALED (*status) ? WTERMSIG (*status) : 0;
    outcome.out = readWhole (process.outFile);
    outcome.err = readWhole (process.errFile);
    return outcome;
}
} // namespace

void runProcesses (const std::vector<juce::StringArray>& commands, int maxParallel,
                   const std::function<void (size_t index, const ProcessOutcome&)>& onFinished,
                   const std::function<bool()>& shouldStop)
{
    std::vector<RunningProcess> running;
    size_t next = 0;
    const auto stopping = [&] { return shouldStop && shouldStop(); };

    while ((next < commands.size() && ! stopping()) || ! running.empty())
    {
        while (next < commands.size() && ! stopping() && (int) running.size() < std::max (1, maxParallel))
        {
            RunningProcess process;
            process.index = next;
            ProcessOutcome failed;

            if (startProcess (commands[next], process, failed.startFailure))
            {
                running.push_back (process);
            }
            else
            {
                closeFiles (process);
                onFinished (next, failed);
            }

            ++next;
        }

        if (running.empty())
            continue;

        std::optional<int> status;
        const auto position = waitForAnyToEnd (running, status, shouldStop);
        const auto ended = running[position];
        running.erase (running.begin() + (std::ptrdiff_t) position);
        onFinished (ended.index, collect (ended, status));
        closeFiles (ended);
    }
}
