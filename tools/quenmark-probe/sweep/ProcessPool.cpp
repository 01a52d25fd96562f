#include "sweep/ProcessPool.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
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
    juce::File outFile, errFile;
};

/** Starts the command with posix_spawn, which neither copies the caller's memory nor runs anything
    of it in the child before the program starts. */
bool startProcess (const juce::StringArray& command, RunningProcess& process, juce::String& failure)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, process.outFile.getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, process.errFile.getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0600);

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

/** Waits until one of the running processes has ended and returns its position in running; its
    status is empty when the system lost track of it. */
size_t waitForAnyToEnd (const std::vector<RunningProcess>& running, std::optional<int>& status)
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
    outcome.out = process.outFile.loadFileAsString();
    outcome.err = process.errFile.loadFileAsString();
    return outcome;
}
} // namespace

void runProcesses (const std::vector<juce::StringArray>& commands, int maxParallel,
                   const std::function<void (size_t index, const ProcessOutcome&)>& onFinished)
{
    const auto folder = juce::File::createTempFile ("quenmark-processes");
    folder.createDirectory();

    std::vector<RunningProcess> running;
    size_t next = 0;

    while (next < commands.size() || ! running.empty())
    {
        while (next < commands.size() && (int) running.size() < std::max (1, maxParallel))
        {
            RunningProcess process{next, 0, folder.getChildFile (juce::String (next) + ".out"),
                                   folder.getChildFile (juce::String (next) + ".err")};
            ProcessOutcome failed;

            if (startProcess (commands[next], process, failed.startFailure))
                running.push_back (process);
            else
                onFinished (next, failed);

            ++next;
        }

        if (running.empty())
            continue;

        std::optional<int> status;
        const auto position = waitForAnyToEnd (running, status);
        const auto ended = running[position];
        running.erase (running.begin() + (std::ptrdiff_t) position);
        onFinished (ended.index, collect (ended, status));
        ended.outFile.deleteFile();
        ended.errFile.deleteFile();
    }

    folder.deleteRecursively();
}
