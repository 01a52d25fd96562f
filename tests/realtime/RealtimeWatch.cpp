#include "RealtimeWatch.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

// glibc's own allocator under its exported internal names: the replacements below forward to it, so
// memory from either side can be freed by the other.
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
// Constant-initialised thread-locals of the executable need no allocation of their own.
thread_local bool watching = false;
thread_local realtime_watch::Counts watchedCounts;

void noteAllocation() noexcept
{
    if (watching)
        ++watchedCounts.allocations;
}

void noteDeallocation (void* pointer) noexcept
{
    if (watching && pointer != nullptr)
        ++watchedCounts.deallocations;
}

using MutexLock = int (*) (pthread_mutex_t*);
std::atomic<MutexLock> realMutexLock{nullptr};

MutexLock resolveMutexLock() noexcept
{
    auto real = realMutexLock.load (std::memory_order_acquire);

    if (real == nullptr)
    {
        real = reinterpret_cast<MutexLock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        realMutexLock.store (real, std::memory_order_release);
    }

    return real;
}

bool isPowerOfTwo (size_t value) noexcept
{
    return value != 0 && (value & (value - 1)) == 0;
}
} // namespace

namespace realtime_watch
{
ScopedWatch::ScopedWatch() noexcept
{
    watchedCounts = {};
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
} // namespace realtime_watch

extern "C"
{
    void* malloc (size_t size) noexcept
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size) noexcept
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, size_t size) noexcept
    {
        noteAllocation();
        return __libc_realloc (pointer, size);
    }

    void free (void* pointer) noexcept
    {
        noteDeallocation (pointer);
        __libc_free (pointer);
    }

    void* memalign (size_t alignment, size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size) noexcept
    {
        noteAllocation();

        if (! isPowerOfTwo (alignment) || alignment % sizeof (void*) != 0)
            return EINVAL;

        auto* pointer = __libc_memalign (alignment, size);

        if (pointer == nullptr)
            return ENOMEM;

        *result = pointer;
        return 0;
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        if (watching)
            ++watchedCounts.mutexLocks;

        return resolveMutexLock() (mutex);
    }
}
