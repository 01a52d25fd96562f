// POSIX signals and Linux's parent-death signal; a Windows build gets a file of its own for these (a
// console control handler and a job object).
#include "platform/Interruption.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

namespace
{
constexpr int caughtSignals[]{SIGINT, SIGTERM, SIGHUP};
constexpr const char* parentVariable = "QUENMARK_PROBE_END_WITH_PARENT";

std::atomic<int> arrived{0};
struct sigaction previous[std::size (caughtSignals)];

extern "C" void noteSignal (int signal)
{
    // Only the first counts; another Ctrl-C while the tool winds down changes nothing.
    int none = 0;
    arrived.compare_exchange_strong (none, signal);
}
} // namespace

ScopedInterruptCatcher::ScopedInterruptCatcher()
{
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset (&action.sa_mask);

    for (size_t i = 0; i < std::size (caughtSignals); ++i)
        sigaction (caughtSignals[i], &action, &previous[i]);
}

ScopedInterruptCatcher::~ScopedInterruptCatcher()
{
    for (size_t i = 0; i < std::size (caughtSignals); ++i)
        sigaction (caughtSignals[i], &previous[i], nullptr);
}

bool interruptRequested()
{
    return arrived.load() != 0;
}

int interruptExitCode()
{
    return 128 + arrived.load();
}

const char* interruptName()
{
    switch (arrived.load())
    {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "no signal";
    }
}

void endWithParentIfAsked()
{
    const auto* parent = std::getenv (parentVariable);

    if (parent == nullptr)
        return;

    prctl (PR_SET_PDEATHSIG, SIGTERM);

    // The parent may have ended before the request took effect: then it is this process's turn now.
    if (std::to_string (getppid()) != parent)
        raise (SIGTERM);
}

void askChildrenToEndWithThisProcess()
{
    setenv (parentVariable, std::to_string (getpid()).c_str(), 1);
}
