/*
 * Counts, per thread, calls to the C library's allocation, thread-creation, locking, waiting and
 * sleeping functions. It does so by defining those functions here, each noting the call and then
 * forwarding to the C library's definition. A ScopedWatch clears the thread-local records and
 * turns watching on. While it lives, each replaced call counts with the watched counts, or with
 * those made elsewhere when a Module is given and none of its code is on the stack. Watched mutex
 * locks also record which mutex was locked and how often. replacementsNotInPlace tells which of
 * these definitions the dynamic linker does not resolve to.
 */
#include "RealtimeWatch.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <string>
#include <string_view>

using realtime_watch::Call;

// glibc's own allocator under its exported internal names: the replacements below forward to it, so
// memory from either side can be freed by the other, and looking it up needs no allocation.
extern "C"
{
    void* __libc_malloc (size_t size);
    void* __libc_calloc (size_t count, size_t size);
    void* __libc_realloc (void* pointer, size_t size);
    void* __libc_memalign (size_t alignment, size_t size);
    void __libc_free (void* pointer);

    // The dynamic linker's entry to a module's thread-locals (x86-64: a module number and an offset).
    void* __tls_get_addr (void* index);
}

namespace
{
constexpr auto numCalls = (size_t) Call::numCalls;

// In the order of Call: the name in reports and the C symbol replaced.
constexpr std::array<const char*, numCalls> callNames{
    "malloc",
    "calloc",
    "realloc",
    "memalign",
    "aligned_alloc",
    "posix_memalign",
    "free",
    "pthread_create",
    "pthread_mutex_lock",
    "pthread_mutex_trylock",
    "pthread_mutex_timedlock",
    "pthread_mutex_clocklock",
    "pthread_rwlock_rdlock",
    "pthread_rwlock_wrlock",
    "pthread_rwlock_tryrdlock",
    "pthread_rwlock_trywrlock",
    "sem_wait",
    "sem_trywait",
    "sem_timedwait",
    "sem_clockwait",
    "pthread_cond_wait",
    "pthread_cond_timedwait",
    "pthread_cond_clockwait",
    "futex wait",
    "nanosleep",
    "clock_nanosleep",
    "usleep",
    "sleep",
    "sched_yield",
};

// futexWait has no function of its own: futex waits arrive through syscall, so that is the symbol
// looked up and checked.
const char* symbolOf (Call call) noexcept
{
    return call == Call::futexWait ? "syscall" : callNames[(size_t) call];
}

// Constant-initialised thread-locals of the executable need no allocation of their own.
thread_local bool watching = false;
// Set while a backtrace runs, so calls made by the walk itself are neither counted nor start a
// walk of their own.
thread_local bool walkingTheStack = false;
// A default Module has end 0, which countsOfThisCall takes as watching calls from anywhere.
thread_local realtime_watch::Module watchedModule;
thread_local realtime_watch::Counts watchedCounts, watchedElsewhere;
thread_local realtime_watch::LockedMutexes watchedMutexes;

// Only the innermost 128 frames are examined; a module deeper on the stack than that is not seen.
bool watchedModuleIsOnTheStack() noexcept
{
    // The walk may call functions the watch replaces; those calls are the watch's own and not counted.
    walkingTheStack = true;
    std::array<void*, 128> frames;
    const auto numFrames = backtrace (frames.data(), (int) frames.size());
    walkingTheStack = false;

    return std::any_of (frames.begin(), frames.begin() + numFrames,
                        [] (const void* frame) { return watchedModule.contains (frame); });
}

// Where a call of this thread counts: nowhere unless watched, else with the watched calls or, when a
// module is watched and none of its code is on the stack, with those made elsewhere.
realtime_watch::Counts* countsOfThisCall() noexcept
{
    if (! watching || walkingTheStack)
        return nullptr;

    if (watchedModule.end == 0 || watchedModuleIsOnTheStack())
        return &watchedCounts;

    return &watchedElsewhere;
}

// With REALTIME_WATCH_TRACE set, each counted call prints its name and stack to stderr (addresses in
// modules resolve with addr2line -f -C -e <module> <offset>).
const bool tracing = std::getenv ("REALTIME_WATCH_TRACE") != nullptr;

std::atomic_flag traceBeingWritten = ATOMIC_FLAG_INIT;

// Spins on an atomic flag rather than a mutex, because pthread_mutex_lock here would go through
// the replacement and be counted. backtrace_symbols_fd writes straight to the descriptor, so
// printing the stack needs no allocation.
void trace (Call call) noexcept
{
    // One stack at a time, or the lines of two threads interleave.
    while (traceBeingWritten.test_and_set (std::memory_order_acquire))
        ;

    // Calls made while walking and printing are the trace's own and must not be counted or traced
    // again.
    walkingTheStack = true;
    std::array<void*, 64> frames;
    const auto numFrames = backtrace (frames.data(), (int) frames.size());
    const std::string_view name (callNames[(size_t) call]);
    [[maybe_unused]] auto written = write (STDERR_FILENO, "=== ", 4);
    written = write (STDERR_FILENO, name.data(), name.size());
    written = write (STDERR_FILENO, "\n", 1);
    backtrace_symbols_fd (frames.data(), numFrames, STDERR_FILENO);
    walkingTheStack = false;
    traceBeingWritten.clear (std::memory_order_release);
}

// Only watched counts are traced; calls made elsewhere are counted silently.
void count (realtime_watch::Counts& counts, Call call) noexcept
{
    ++counts.calls[(size_t) call];

    if (tracing && &counts == &watchedCounts)
        trace (call);
}

void note (Call call) noexcept
{
    if (auto* counts = countsOfThisCall())
        count (*counts, call);
}

// Counts the lock like any call. For watched calls it also records the mutex in a fixed table: a
// repeat lock raises its entry's count, a new mutex takes the next free entry, and a full table
// sets overflowed instead. For example, locking A, B, then A gives {A,2}, {B,1} and size 2.
void noteMutexLock (const void* mutex) noexcept
{
    auto* counts = countsOfThisCall();

    if (counts == nullptr)
        return;

    count (*counts, Call::mutexLock);

    if (counts != &watchedCounts)
        return;

    auto& locked = watchedMutexes;
    const auto used = locked.entries.begin() + locked.size;
    const auto entry =
        std::find_if (locked.entries.begin(), used, [&] (const auto& e) { return e.mutex == mutex; });

    if (entry != used)
        ++entry->locks;
    else if (locked.size < locked.capacity)
        locked.entries[(size_t) locked.size++] = {mutex, 1};
    else
        locked.overflowed = true;
}

// The C library's definitions of the replaced functions other than the allocator's. They are looked up
// before main (below), so that no lookup, which may allocate, happens on a watched thread.
std::array<std::atomic<void*>, numCalls> realFunctions{};

// RTLD_NEXT finds the next definition after this object's own, that is the C library's. The result
// is cached per call, and a null result is looked up again next time. readyBeforeMain normally
// fills every slot first, so the lazy lookup does not run on a watched thread.
void* realFunction (Call call) noexcept
{
    auto& slot = realFunctions[(size_t) call];
    auto* function = slot.load (std::memory_order_acquire);

    if (function == nullptr)
    {
        function = dlsym (RTLD_NEXT, symbolOf (call));
        slot.store (function, std::memory_order_release);
    }

    return function;
}

// Casts the cached address to the replaced function's own type.
template <typename Function>
Function real (Call call) noexcept
{
    return reinterpret_cast<Function> (realFunction (call));
}

// Also walks the stack once: the C library loads its unwinder on the first walk.
[[maybe_unused]] const bool readyBeforeMain = []
{
    // Starts at pthreadCreate because the entries before it are the allocator's, which forward to
    // the __libc_ functions directly and need no lookup.
    for (size_t i = (size_t) Call::pthreadCreate; i < numCalls; ++i)
        realFunction ((Call) i);

    void* frame = nullptr;
    backtrace (&frame, 1);
    return true;
}();

// For example, 16 & 15 is 0, so 16 passes, while 24 & 23 is 16, so 24 fails. Zero is excluded
// explicitly, since 0 & (0 - 1) is also 0.
bool isPowerOfTwo (size_t value) noexcept
{
    return value != 0 && (value & (value - 1)) == 0;
}

// The futex operations that can put the caller to sleep until another thread acts.
bool isFutexWait (long number, long operation) noexcept
{
#ifdef SYS_futex_waitv
    // futex_waitv waits on every call, whatever its flags.
    if (number == SYS_futex_waitv)
        return true;
#endif

    if (number != SYS_futex)
        return false;

    // FUTEX_CMD_MASK strips the private and realtime-clock flags, so private waits are recognised
    // too.
    switch (operation & FUTEX_CMD_MASK)
    {
        case FUTEX_WAIT:
        case FUTEX_WAIT_BITSET:
        case FUTEX_WAIT_REQUEUE_PI:
        case FUTEX_LOCK_PI:
        case FUTEX_LOCK_PI2:
            return true;
        default:
            return false;
    }
}
} // namespace

namespace realtime_watch
{
const char* nameOf (Call call) noexcept
{
    return callNames[(size_t) call];
}

// The sum over every kind of call; zero when the counts are clean.
int Counts::total() const noexcept
{
    int sum = 0;

    for (const auto count : calls)
        sum += count;

    return sum;
}

Counts& Counts::operator+= (const Counts& other) noexcept
{
    for (size_t i = 0; i < calls.size(); ++i)
        calls[i] += other.calls[i];

    return *this;
}

// Prints "none" for clean counts; otherwise the nonzero kinds in Call order, for example "2
// malloc, 1 pthread_mutex_lock".
std::ostream& operator<< (std::ostream& out, const Counts& counts)
{
    if (counts.isClean())
        return out << "none";

    const char* separator = "";

    for (size_t i = 0; i < counts.calls.size(); ++i)
    {
        if (counts.calls[i] != 0)
        {
            out << separator << counts.calls[i] << " " << callNames[i];
            separator = ", ";
        }
    }

    return out;
}

// A linear search of the used entries; 0 for a mutex never recorded.
int LockedMutexes::locksOf (const void* mutex) const noexcept
{
    for (int i = 0; i < size; ++i)
        if (entries[(size_t) i].mutex == mutex)
            return entries[(size_t) i].locks;

    return 0;
}

// Walks the loaded objects and takes the first whose path ends with fileName. Its extent runs from
// the lowest start to the highest end of its PT_LOAD segments, offset by the load address. For
// example, segments at 0x0–0x1000 and 0x2000–0x2800 loaded at base give [base, base + 0x2800). If
// no object matches, the default Module with end 0 is returned.
Module Module::named (const std::string& fileName)
{
    struct Search
    {
        const std::string& fileName;
        Module found;
    } search{fileName, {}};

    dl_iterate_phdr (
        [] (dl_phdr_info* info, size_t, void* data)
        {
            auto& s = *static_cast<Search*> (data);

            if (! std::string_view (info->dlpi_name).ends_with (s.fileName))
                return 0;

            // begin starts at the maximum and end at 0, so the first segment sets both. The
            // object's thread-local module id is kept for setUpThreadLocals.
            s.found = {UINTPTR_MAX, 0, info->dlpi_tls_modid};

            for (int i = 0; i < info->dlpi_phnum; ++i)
            {
                const auto& segment = info->dlpi_phdr[i];

                if (segment.p_type == PT_LOAD)
                {
                    s.found.begin = std::min (s.found.begin, info->dlpi_addr + segment.p_vaddr);
                    s.found.end = std::max (s.found.end, info->dlpi_addr + segment.p_vaddr + segment.p_memsz);
                }
            }

            // Returning nonzero stops dl_iterate_phdr at the first match.
            return 1;
        },
        &search);

    return search.found.end != 0 ? search.found : Module{};
}

bool Module::contains (const void* address) const noexcept
{
    return (uintptr_t) address >= begin && (uintptr_t) address < end;
}

// Asks the dynamic linker for offset 0 of the module's thread-local block, so the block exists on
// this thread before any watch. Otherwise the first thread-local access in the watched code could
// be counted. A module without thread-locals has id 0 and is skipped.
void Module::setUpThreadLocals() const
{
    if (threadLocalsId == 0)
        return;

    struct
    {
        unsigned long module, offset;
    } index{threadLocalsId, 0};

    __tls_get_addr (&index);
}

// Clears all three records before turning watching on, so only calls after construction count. The
// state is thread-local, so only the constructing thread is watched. A null onlyFrom counts calls
// from anywhere as watched. A nested watch clears the outer one's records, and its destructor ends
// watching for both.
ScopedWatch::ScopedWatch (const Module* onlyFrom) noexcept
{
    watchedCounts = {};
    watchedElsewhere = {};
    watchedMutexes = {};
    watchedModule = onlyFrom != nullptr ? *onlyFrom : Module{};
    watching = true;
}

ScopedWatch::~ScopedWatch()
{
    watching = false;
}

// Returns the records of the calling thread, so it is meaningful only on the thread that made the
// watch.
Counts ScopedWatch::counts() const noexcept
{
    return watchedCounts;
}

LockedMutexes ScopedWatch::lockedMutexes() const noexcept
{
    return watchedMutexes;
}

Counts ScopedWatch::countsElsewhere() const noexcept
{
    return watchedElsewhere;
}
} // namespace realtime_watch

extern "C"
{
    // Forwards to __libc_malloc, which does not go back through these replacements.
    void* malloc (size_t size) noexcept
    {
        note (Call::malloc);
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size) noexcept
    {
        note (Call::calloc);
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, size_t size) noexcept
    {
        note (Call::realloc);
        return __libc_realloc (pointer, size);
    }

    // free of a null pointer does nothing, so it is not counted, but it is still forwarded.
    void free (void* pointer) noexcept
    {
        if (pointer != nullptr)
            note (Call::free);

        __libc_free (pointer);
    }

    void* memalign (size_t alignment, size_t size) noexcept
    {
        note (Call::memalign);
        return __libc_memalign (alignment, size);
    }

    // Shares __libc_memalign, the only aligned allocator declared here.
    void* aligned_alloc (size_t alignment, size_t size) noexcept
    {
        note (Call::alignedAlloc);
        return __libc_memalign (alignment, size);
    }

    // Checks what posix_memalign requires: an alignment that is a power of two and a multiple of
    // sizeof (void*). On x86-64, 8 or 16 pass, while 4 or 24 give EINVAL. *result is left
    // untouched on failure.
    int posix_memalign (void** result, size_t alignment, size_t size) noexcept
    {
        note (Call::posixMemalign);

        if (! isPowerOfTwo (alignment) || alignment % sizeof (void*) != 0)
            return EINVAL;

        auto* pointer = __libc_memalign (alignment, size);

        if (pointer == nullptr)
            return ENOMEM;

        *result = pointer;
        return 0;
    }

    int pthread_create (pthread_t* thread, const pthread_attr_t* attributes, void* (*start) (void*),
                        void* argument) noexcept
    {
        note (Call::pthreadCreate);
        return real<decltype (&pthread_create)> (Call::pthreadCreate) (thread, attributes, start, argument);
    }

    // The only lock call whose mutex is recorded; the other lock and wait calls are only counted.
    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        noteMutexLock (mutex);
        return real<decltype (&pthread_mutex_lock)> (Call::mutexLock) (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
    {
        note (Call::mutexTrylock);
        return real<decltype (&pthread_mutex_trylock)> (Call::mutexTrylock) (mutex);
    }

    int pthread_mutex_timedlock (pthread_mutex_t* mutex, const timespec* deadline) noexcept
    {
        note (Call::mutexTimedlock);
        return real<decltype (&pthread_mutex_timedlock)> (Call::mutexTimedlock) (mutex, deadline);
    }

    int pthread_mutex_clocklock (pthread_mutex_t* mutex, clockid_t clock, const timespec* deadline) noexcept
    {
        note (Call::mutexClocklock);
        return real<decltype (&pthread_mutex_clocklock)> (Call::mutexClocklock) (mutex, clock, deadline);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* lock) noexcept
    {
        note (Call::rwlockRdlock);
        return real<decltype (&pthread_rwlock_rdlock)> (Call::rwlockRdlock) (lock);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* lock) noexcept
    {
        note (Call::rwlockWrlock);
        return real<decltype (&pthread_rwlock_wrlock)> (Call::rwlockWrlock) (lock);
    }

    int pthread_rwlock_tryrdlock (pthread_rwlock_t* lock) noexcept
    {
        note (Call::rwlockTryrdlock);
        return real<decltype (&pthread_rwlock_tryrdlock)> (Call::rwlockTryrdlock) (lock);
    }

    int pthread_rwlock_trywrlock (pthread_rwlock_t* lock) noexcept
    {
        note (Call::rwlockTrywrlock);
        return real<decltype (&pthread_rwlock_trywrlock)> (Call::rwlockTrywrlock) (lock);
    }

    int sem_wait (sem_t* semaphore)
    {
        note (Call::semWait);
        return real<decltype (&sem_wait)> (Call::semWait) (semaphore);
    }

    int sem_trywait (sem_t* semaphore) noexcept
    {
        note (Call::semTrywait);
        return real<decltype (&sem_trywait)> (Call::semTrywait) (semaphore);
    }

    int sem_timedwait (sem_t* semaphore, const timespec* deadline)
    {
        note (Call::semTimedwait);
        return real<decltype (&sem_timedwait)> (Call::semTimedwait) (semaphore, deadline);
    }

    int sem_clockwait (sem_t* semaphore, clockid_t clock, const timespec* deadline)
    {
        note (Call::semClockwait);
        return real<decltype (&sem_clockwait)> (Call::semClockwait) (semaphore, clock, deadline);
    }

    int pthread_cond_wait (pthread_cond_t* condition, pthread_mutex_t* mutex)
    {
        note (Call::condWait);
        return real<decltype (&pthread_cond_wait)> (Call::condWait) (condition, mutex);
    }

    int pthread_cond_timedwait (pthread_cond_t* condition, pthread_mutex_t* mutex, const timespec* deadline)
    {
        note (Call::condTimedwait);
        return real<decltype (&pthread_cond_timedwait)> (Call::condTimedwait) (condition, mutex, deadline);
    }

    int pthread_cond_clockwait (pthread_cond_t* condition, pthread_mutex_t* mutex, clockid_t clock,
                                const timespec* deadline)
    {
        note (Call::condClockwait);
        return real<decltype (&pthread_cond_clockwait)> (Call::condClockwait) (condition, mutex, clock,
                                                                               deadline);
    }

    // Variadic like the C library's: every system call passes at most six arguments, in registers.
    long syscall (long number, ...) noexcept
    {
        va_list list;
        va_start (list, number);
        long arguments[6];

        for (auto& argument : arguments)
            argument = va_arg (list, long);

        va_end (list);

        // The second system call argument is the futex operation, which tells a wait from a wake.
        if (isFutexWait (number, arguments[1]))
            note (Call::futexWait);

        // Every system call, wait or not, is forwarded to the C library's syscall, the symbol
        // cached under futexWait.
        return real<decltype (&syscall)> (Call::futexWait) (number, arguments[0], arguments[1], arguments[2],
                                                            arguments[3], arguments[4], arguments[5]);
    }

    int nanosleep (const timespec* duration, timespec* remaining)
    {
        note (Call::nanosleep);
        return real<decltype (&nanosleep)> (Call::nanosleep) (duration, remaining);
    }

    int clock_nanosleep (clockid_t clock, int flags, const timespec* duration, timespec* remaining)
    {
        note (Call::clockNanosleep);
        return real<decltype (&clock_nanosleep)> (Call::clockNanosleep) (clock, flags, duration, remaining);
    }

    int usleep (useconds_t microseconds)
    {
        note (Call::usleep);
        return real<decltype (&usleep)> (Call::usleep) (microseconds);
    }

    unsigned int sleep (unsigned int seconds)
    {
        note (Call::sleep);
        return real<decltype (&sleep)> (Call::sleep) (seconds);
    }

    int sched_yield() noexcept
    {
        note (Call::schedYield);
        return real<decltype (&sched_yield)> (Call::schedYield)();
    }
}

namespace realtime_watch
{
// Compares what a default lookup of each symbol finds with this file's definition. A mismatch
// means another object's definition is used, so those calls escape the watch. Returns the
// mismatching names joined by ", ", or an empty string when all are in place.
std::string replacementsNotInPlace()
{
    // In the order of Call.
    const std::array<void*, numCalls> own{
        (void*) &malloc,
        (void*) &calloc,
        (void*) &realloc,
        (void*) &memalign,
        (void*) &aligned_alloc,
        (void*) &posix_memalign,
        (void*) &free,
        (void*) &pthread_create,
        (void*) &pthread_mutex_lock,
        (void*) &pthread_mutex_trylock,
        (void*) &pthread_mutex_timedlock,
        (void*) &pthread_mutex_clocklock,
        (void*) &pthread_rwlock_rdlock,
        (void*) &pthread_rwlock_wrlock,
        (void*) &pthread_rwlock_tryrdlock,
        (void*) &pthread_rwlock_trywrlock,
        (void*) &sem_wait,
        (void*) &sem_trywait,
        (void*) &sem_timedwait,
        (void*) &sem_clockwait,
        (void*) &pthread_cond_wait,
        (void*) &pthread_cond_timedwait,
        (void*) &pthread_cond_clockwait,
        (void*) &syscall,
        (void*) &nanosleep,
        (void*) &clock_nanosleep,
        (void*) &usleep,
        (void*) &sleep,
        (void*) &sched_yield,
    };

    std::string missing;

    for (size_t i = 0; i < numCalls; ++i)
        if (dlsym (RTLD_DEFAULT, symbolOf ((Call) i)) != own[i])
            missing += std::string (missing.empty() ? "" : ", ") + symbolOf ((Call) i);

    return missing;
}
} // namespace realtime_watch
