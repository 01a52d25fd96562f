#pragma once

/** Counts what real-time code must not do, on one thread at a time.

    The program that links RealtimeWatch.cpp replaces the C allocation functions (through which
    operator new and delete allocate) and pthread_mutex_lock with versions that count the calls made
    on a watched thread and then do the real work. Other threads are not counted.
*/
namespace realtime_watch
{
struct Counts
{
    int allocations = 0;   // malloc, calloc, realloc, the aligned forms, and operator new through them
    int deallocations = 0; // free, and operator delete through it
    int mutexLocks = 0;    // pthread_mutex_lock: std::mutex, juce::CriticalSection and the like

    bool isClean() const noexcept { return allocations == 0 && deallocations == 0 && mutexLocks == 0; }
};

/** Watches the calling thread from construction to destruction, starting from zero counts. */
class ScopedWatch
{
public:
    ScopedWatch() noexcept;
    ~ScopedWatch();

    ScopedWatch (const ScopedWatch&) = delete;
    ScopedWatch& operator= (const ScopedWatch&) = delete;

    /** What the watched thread did since construction. */
    Counts counts() const noexcept;
};
} // namespace realtime_watch
