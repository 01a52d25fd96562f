#pragma once

/** Ctrl-C (SIGINT), SIGTERM and SIGHUP, caught while an object of this class lives.

    Instead of ending the program where it stands, such a signal sets a flag that long operations poll:
    they stop, undo what they changed outside the program (a JACK server's buffer size, the steps a
    sweep runs) and return, and the command ends with interruptExitCode(). Outside such a scope the
    signals keep their usual effect. Scopes do not nest.
*/
class ScopedInterruptCatcher
{
public:
    ScopedInterruptCatcher();
    ~ScopedInterruptCatcher();

    ScopedInterruptCatcher (const ScopedInterruptCatcher&) = delete;
    ScopedInterruptCatcher& operator= (const ScopedInterruptCatcher&) = delete;
};

/** True once a caught signal has arrived. */
bool interruptRequested();

/** The exit code of a command ended by the signal, as a shell reports one: 128 + its number. */
int interruptExitCode();

/** "SIGINT", "SIGTERM" or "SIGHUP". */
const char* interruptName();

/** Makes this process end (by SIGTERM) when the process that started it ends, if that process asked
    for it through the environment (see askChildrenToEndWithThisProcess). A sweep's steps use it, so
    that killing the sweep ends its steps instead of leaving them to write files nobody waits for. */
void endWithParentIfAsked();

/** Asks the processes this one starts from now on to end when it does. */
void askChildrenToEndWithThisProcess();
