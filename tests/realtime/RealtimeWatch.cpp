#include "RealtimeWatch.h"

#include <dlfcn.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <string>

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

const char* symbolOf (Call call) noexcept
{
    return call == Call::futexWait ? "syscall" : callNames[(size_t) call];
}

// Constant-initialised thread-locals of the executable need no allocation of their own.
thread_local bool watching = false;
thread_local realtime_watch::Counts watchedCounts;
thread_local realtime_watch::LockedMutexes watchedMutexes;

void note (Call call) noexcept
{
    if (watching)
        ++watchedCounts.calls[(size_t) call];
}

void noteMutexLock (const void* mutex) noexcept
{
    if (! watching)
        return;

    ++watchedCounts.calls[(size_t) Call::mutexLock];

    auto& locked = watchedMutexes;

    if (locked.contains (mutex))
        return;

    if (locked.size < locked.capacity)
        locked.mutexes[(size_t) locked.size++] = mutex;
    else
        locked.overflowed = true;
}

// The C library's definitions of the replaced functions other than the allocator's. They are looked up
// before main (below), so that no lookup, which may allocate, happens on a watched thread.
std::array<std::atomic<void*>, numCalls> realFunctions{};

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

template <typename Function>
Function real (Call call) noexcept
{
    return reinterpret_cast<Function> (realFunction (call));
}

[[maybe_unused]] const bool realFunctionsResolved = []
{
    for (size_t i = (size_t) Call::pthreadCreate; i < numCalls; ++i)
        realFunction ((Call) i);

    return true;
}();

bool isPowerOfTwo (size_t value) noexcept
{
    return value != 0 && (value & (value - 1)) == 0;
}

// The futex operations that can put the caller to sleep until another thread acts.
bool isFutexWait (long number, long operation) noexcept
{
#ifdef SYS_futex_waitv
    if (number == SYS_futex_waitv)
        return true;
#endif

    if (number != SYS_futex)
        return false;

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

bool LockedMutexes::contains (const void* mutex) const noexcept
{
    for (int i = 0; i < size; ++i)
        if (mutexes[(size_t) i] == mutex)
            return true;

    return false;
}

ScopedWatch::ScopedWatch() noexcept
{
    watchedCounts = {};
    watchedMutexes = {};
    watching = true;
}

ScopedWatch::~ScopedWatch()
{
    watching = false;
}

Counts ScopedWatch::counts() const noexcept
{
    return watchedCounts;
}

LockedMutexes ScopedWatch::lockedMutexes() const noexcept
{
    return watchedMutexes;
}
} // namespace realtime_watch

extern "C"
{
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

    void* aligned_alloc (size_t alignment, size_t size) noexcept
    {
        note (Call::alignedAlloc);
        return __libc_memalign (alignment, size);
    }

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

        if (isFutexWait (number, arguments[1]))
            note (Call::futexWait);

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
