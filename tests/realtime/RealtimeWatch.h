#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

/** Counts what real-time code must not do, on one thread at a time.

    The program that links RealtimeWatch.cpp replaces the C functions through which code allocates,
    starts threads, locks, waits and sleeps with versions that count the calls made on a watched thread
    and then do the real work. Other threads are not counted, and a watch can leave out the calls that
    do not come from a given module (a host's around a plug-in's). The program exports the replacements
    (RealtimeWatch.symbols), so plug-ins it loads at run time call them too.
*/
namespace realtime_watch
{
enum class Call
{
    // Allocation; operator new and delete allocate and free through malloc, aligned_alloc and free.
    malloc,
    calloc,
    realloc,
    memalign,
    alignedAlloc,
    posixMemalign,
    free,
    pthreadCreate,

    // Locks: std::mutex, juce::CriticalSection (pthread_mutex_*), std::shared_mutex (pthread_rwlock_*).
    // An attempt that cannot block still counts: it only makes sense where another thread holds the lock.
    mutexLock,
    mutexTrylock,
    mutexTimedlock,
    mutexClocklock,
    rwlockRdlock,
    rwlockWrlock,
    rwlockTryrdlock,
    rwlockTrywrlock,

    // Waits: POSIX semaphores, condition variables (std::condition_variable, juce::WaitableEvent) and
    // futex waits through syscall (std::atomic::wait, std::counting_semaphore, contended static
    // initialisation).
    semWait,
    semTrywait,
    semTimedwait,
    semClockwait,
    condWait,
    condTimedwait,
    condClockwait,
    futexWait,

    // Sleeps, and giving up the processor (std::this_thread::yield, a contended juce::SpinLock).
    nanosleep,
    clockNanosleep,
    usleep,
    sleep,
    schedYield,

    numCalls
};

/** The C function a call went to, as the report names it. */
const char* nameOf (Call call) noexcept;

/** How often a watched thread called each function. */
struct Counts
{
    std::array<int, (size_t) Call::numCalls> calls{};

    int operator[] (Call call) const noexcept { return calls[(size_t) call]; }
    int total() const noexcept;
    bool isClean() const noexcept { return total() == 0; }

    Counts& operator+= (const Counts& other) noexcept;
};

/** Lists the calls made, by name ("2 malloc, 1 pthread_mutex_lock"), or "none". */
std::ostream& operator<< (std::ostream& out, const Counts& counts);

/** The distinct mutexes a watched thread passed to pthread_mutex_lock, in order of first use, with the
    number of locks of each. */
struct LockedMutexes
{
    struct Entry
    {
        const void* mutex = nullptr;
        int locks = 0;
    };

    static constexpr int capacity = 16;
    std::array<Entry, capacity> entries{};
    int size = 0;
    bool overflowed = false; // more distinct mutexes than capacity were locked

    /** How often the mutex was locked. */
    int locksOf (const void* mutex) const noexcept;
};

/** The code of one loaded module, such as a plug-in's shared library. */
struct Module
{
    uintptr_t begin = 0, end = 0; // the addresses its loaded segments span
    size_t threadLocalsId = 0;    // the dynamic linker's number for its thread-locals; 0 without

    /** The loaded module whose file name ends with fileName; an empty range if there is none. */
    static Module named (const std::string& fileName);

    bool contains (const void* address) const noexcept;

    /** Sets up the calling thread's block of the module's thread-locals now. The C library does that on
        a thread's first use of them, and allocates there, once per thread. */
    void setUpThreadLocals() const;
};

/** Watches the calling thread from construction to destruction, starting from zero counts. One watch
    per thread at a time. Given a module, it counts only the calls made while code of that module is on
    the thread's stack: a plug-in's own, not its host's around it. (A function that passes control on
    by a tail call leaves no frame: what it calls last counts as its caller's.) */
class ScopedWatch
{
public:
    explicit ScopedWatch (const Module* onlyFrom = nullptr) noexcept;
    ~ScopedWatch();

    ScopedWatch (const ScopedWatch&) = delete;
    ScopedWatch& operator= (const ScopedWatch&) = delete;

    /** What the watched thread did since construction. */
    Counts counts() const noexcept;
    LockedMutexes lockedMutexes() const noexcept;

    /** What it did with no code of the module on its stack, left out of counts(). */
    Counts countsElsewhere() const noexcept;
};

/** The names of the replacements that the program's global symbol scope does not resolve to the watch's
    own function (so code loaded at run time would bypass it); empty when all are in place. */
std::string replacementsNotInPlace();
} // namespace realtime_watch
