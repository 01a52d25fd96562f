/*
 * Starts jackd with the dummy backend under a name unique to this process and instance, with its
 * output written to a temporary log, then polls until a client can open on it. The constructor
 * leaves startResult ok, or a failure quoting the log if spawning fails, jackd exits early, or 10
 * s pass. stop sends SIGTERM and then SIGKILL after 5 s. The destructor calls stop, prints the log
 * only when the current test has failed, and then deletes it.
 */
#include "PrivateJackServer.h"

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Counts servers made in this process, so two servers in one run still get distinct names.
std::atomic<int> serversStarted{0};

bool exited (pid_t pid)
{
    int status = 0;
    // WNOHANG makes this a check that does not block; a true result also reaps the child, so
    // callers then set pid to -1.
    return waitpid (pid, &status, WNOHANG) == pid;
}

/** Waits up to timeoutMs for the process to end; true when it did. */
bool waitForExit (pid_t pid, int timeoutMs)
{
    // Unsigned subtraction keeps the elapsed time right even when the millisecond counter wraps.
    for (const auto start = juce::Time::getMillisecondCounter();
         juce::Time::getMillisecondCounter() - start < (juce::uint32) timeoutMs; juce::Thread::sleep (10))
        if (exited (pid))
            return true;

    return false;
}

void quiet (const char*) {}
} // namespace

PrivateJackServer::PrivateJackServer()
    : serverName ("quenmark-test-" + juce::String (getpid()) + "-" + juce::String (++serversStarted))
    , log (juce::File::createTempFile ("jackd.log"))
{
    // Silences libjack, whose failed probe opens during startup would otherwise flood the test
    // output.
    jack_set_error_function (quiet);
    jack_set_info_function (quiet);

    const juce::StringArray arguments{"jackd", "--no-mlock",
                                      "-n",    serverName,
                                      "-d",    "dummy",
                                      "-r",    juce::String (sampleRate),
                                      "-p",    juce::String (bufferSize)};
    std::vector<char*> argv;

    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.toRawUTF8()));

    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, log.getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // stderr goes into the same log as stdout.
    posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);
    const auto spawned = posix_spawnp (&pid, "jackd", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);

    if (spawned != 0)
    {
        pid = -1;
        startResult = juce::Result::fail ("cannot start jackd (is the jackd2 package installed?)");
        return;
    }

    // The server answers once a client can open on it.
    const auto start = juce::Time::getMillisecondCounter();

    while (juce::Time::getMillisecondCounter() - start < 10000)
    {
        jack_status_t status{};

        // JackNoStartServer keeps the probe from starting a server of its own.
        if (auto* client = jack_client_open ("quenmark-test-probe",
                                             (jack_options_t) (JackNoStartServer | JackServerName), &status,
                                             serverName.toRawUTF8()))
        {
            jack_client_close (client);
            return;
        }

        if (exited (pid))
        {
            pid = -1;
            startResult = juce::Result::fail ("jackd ended at start: " + log.loadFileAsString());
            return;
        }

        juce::Thread::sleep (20);
    }

    startResult = juce::Result::fail ("jackd did not answer within 10 s: " + log.loadFileAsString());
    // jackd may still be running although it never answered.
    stop();
}

PrivateJackServer::~PrivateJackServer()
{
    stop();

    if (testing::Test::HasFailure())
        std::cout << "jackd's log:\n" << log.loadFileAsString() << std::endl;

    log.deleteFile();
}

void PrivateJackServer::stop()
{
    // pid is -1 when jackd never started or was already stopped, so a second call does nothing.
    if (pid <= 0)
        return;

    kill (pid, SIGTERM);

    if (! waitForExit (pid, 5000))
    {
        kill (pid, SIGKILL);
        waitForExit (pid, 5000);
    }

    pid = -1;
}
