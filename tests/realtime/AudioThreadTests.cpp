/*
 * Checks first that the realtime watch sees exactly what it should: for each kind of allocation,
 * lock, wait, sleep and thread start, a ScopedWatch on the current thread must count the expected
 * calls and no others, and none made by another thread. Further tests check that it records
 * distinct mutexes up to a fixed capacity and that, given a module, it separates calls with that
 * module's code on the stack from the rest. The last test turns the watch on processBlock for
 * three bus layouts in float and double, and also checks that every sample was captured and that
 * the sidechain state matches the layout.
 */
#include "RealtimeWatch.h"
#include "processor/PluginAudioProcessor.h"

#include <gtest/gtest.h>

#include <linux/futex.h>
#include <malloc.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <thread>
#include <vector>

using realtime_watch::Call;
using realtime_watch::Counts;
using realtime_watch::ScopedWatch;

namespace
{
// Keeps the compiler from removing an allocation whose result is never used.
void escape (void* pointer)
{
    // The empty asm takes the pointer as an input and clobbers memory, so the compiler must assume
    // the block is used and cannot drop the call that made it.
    asm volatile("" : : "g"(pointer) : "memory");
}

// Returns at once, so the thread-start case counts only the creation itself.
void* doNothing (void*)
{
    return nullptr;
}

// Returns the current time on the given clock; used as an absolute deadline it has already passed,
// so a timed wait returns at once instead of blocking.
timespec deadlinePassed (clockid_t clock)
{
    timespec now{};
    clock_gettime (clock, &now);
    return now;
}

// Plug-ins loaded at run time find the watch's functions, not the C library's, or they would escape it.
TEST (RealtimeWatch, CodeLoadedAtRunTimeCallsTheReplacements)
{
    EXPECT_EQ (realtime_watch::replacementsNotInPlace(), "");
}

// The watch itself must see what it is meant to catch, and nothing else, or a clean result would prove
// nothing.
TEST (RealtimeWatch, CountsEachKindOfCallOfTheWatchedThreadOnly)
{
    struct Case
    {
        const char* name;
        std::function<void()> work;
        std::set<Call> expected;
        // Calls a case may or may not make; they are left out of the comparison in both
        // directions.
        std::set<Call> mayAlsoHappen = {};
    };

    std::mutex mutex;
    std::timed_mutex timedMutex;
    std::shared_mutex sharedMutex;
    juce::CriticalSection criticalSection;
    juce::WaitableEvent event;
    pthread_mutex_t rawMutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t rawCondition = PTHREAD_COND_INITIALIZER;
    sem_t semaphore;
    // Starts at 4, so the four semaphore calls below each take one without blocking, leaving 0.
    ASSERT_EQ (sem_init (&semaphore, 0, 4), 0);
    // The futex wait case expects futexWord + 1, which differs from the word's 0, so the kernel
    // returns at once instead of sleeping.
    int futexWord = 0;

    // Allocates as soon as it is told to, on a thread of its own that is not watched.
    std::atomic<bool> go{false}, done{false};
    // This thread is not watched, so its malloc and free must not show in the case that triggers
    // it.
    std::thread allocating (
        [&]
        {
            while (! go.load())
                std::this_thread::yield();

            auto* p = std::malloc (10);
            escape (p);
            std::free (p);
            // Set only after free, so the watched spin ends after both calls have been made.
            done = true;
        });

    // Ends a condition variable wait, once the waiting thread is inside it: the waiter holds the mutex
    // from setting `waiting` until the wait releases it.
    std::condition_variable condition;
    bool waiting = false, woken = false;
    std::thread waking (
        [&]
        {
            for (;;)
            {
                {
                    const std::lock_guard lock (mutex);

                    // The waiter sets waiting while it holds the mutex and keeps holding it until
                    // the wait releases it, so seeing waiting here means the waiter is already
                    // inside the wait and the notify cannot be lost.
                    if (waiting)
                    {
                        // Set before notifying, so the waiter's predicate is true whether the
                        // wake-up is this notify or a spurious one.
                        woken = true;
                        condition.notify_one();
                        return;
                    }
                }

                std::this_thread::yield();
            }
        });

    const Case cases[] = {
        {"nothing", [] {}, {}},
        {"operator new and delete",
         []
         {
             auto* p = new std::array<char, 100>;
             escape (p);
             delete p;
         },
         {Call::malloc, Call::free}},
        {"calloc and realloc",
         []
         {
             auto* p = std::calloc (10, 1);
             escape (p);
             // Growing to 100000 bytes makes realloc do work beyond returning the same small
             // block.
             p = std::realloc (p, 100000);
             escape (p);
             std::free (p);
         },
         {Call::calloc, Call::realloc, Call::free}},
        {"the aligned forms",
         []
         {
             void* p = nullptr;
             // The result comes back through p and is checked, which keeps the call from being
             // dropped.
             EXPECT_EQ (posix_memalign (&p, 64, 100), 0);
             std::free (p);
             p = aligned_alloc (64, 128);
             escape (p);
             std::free (p);
             p = memalign (64, 100);
             escape (p);
             std::free (p);
         },
         {Call::posixMemalign, Call::alignedAlloc, Call::memalign, Call::free}},
        {"a growing juce::String",
         []
         {
             juce::String s ("a");
             // Appending past the initial text needs storage of its own, hence one malloc and the
             // free when s goes out of scope.
             s << "long enough to need a heap block of its own";
             escape (&s);
         },
         {Call::malloc, Call::free}},
        {"starting a thread",
         []
         {
             pthread_t thread;
             ASSERT_EQ (pthread_create (&thread, nullptr, doNothing, nullptr), 0);
             pthread_join (thread, nullptr);
         },
         {Call::pthreadCreate},
         {Call::calloc}}, // the C library's table of the new thread's thread-locals, unless reused
        {"std::mutex", [&] { const std::lock_guard lock (mutex); }, {Call::mutexLock}},
        {"juce::CriticalSection", [&] { const juce::ScopedLock lock (criticalSection); }, {Call::mutexLock}},
        {"trying a mutex",
         [&]
         {
             // Both the std::mutex try_lock and juce::ScopedTryLock are expected to count as
             // mutexTrylock only.
             if (mutex.try_lock())
                 mutex.unlock();

             const juce::ScopedTryLock lock (criticalSection);
         },
         {Call::mutexTrylock}},
        {"a std::timed_mutex against both clocks",
         [&]
         {
             // The expected set pairs the relative wait with mutexClocklock and the system-clock
             // deadline with mutexTimedlock; the mutex is free, so neither waits.
             if (timedMutex.try_lock_for (std::chrono::milliseconds (1)))
                 timedMutex.unlock();

             if (timedMutex.try_lock_until (std::chrono::system_clock::now()))
                 timedMutex.unlock();
         },
         {Call::mutexClocklock, Call::mutexTimedlock}},
        {"std::shared_mutex, shared and exclusive, waiting and trying",
         [&]
         {
             // Each of the four shared and exclusive operations is expected to appear as its own
             // rwlock call; nothing else holds the mutex, so none blocks.
             sharedMutex.lock_shared();
             sharedMutex.unlock_shared();
             sharedMutex.lock();
             sharedMutex.unlock();

             if (sharedMutex.try_lock_shared())
                 sharedMutex.unlock_shared();

             if (sharedMutex.try_lock())
                 sharedMutex.unlock();
         },
         {Call::rwlockRdlock, Call::rwlockWrlock, Call::rwlockTryrdlock, Call::rwlockTrywrlock}},
        {"a POSIX semaphore, waiting and trying",
         [&]
         {
             // With the count at 4 each call succeeds immediately; the two timed forms get
             // deadlines that have already passed.
             sem_wait (&semaphore);
             sem_trywait (&semaphore);
             const auto realtimeDeadline = deadlinePassed (CLOCK_REALTIME);
             sem_timedwait (&semaphore, &realtimeDeadline);
             const auto monotonicDeadline = deadlinePassed (CLOCK_MONOTONIC);
             sem_clockwait (&semaphore, CLOCK_MONOTONIC, &monotonicDeadline);
         },
         {Call::semWait, Call::semTrywait, Call::semTimedwait, Call::semClockwait}},
        {"juce::WaitableEvent, timing out", [&] { event.wait (0); }, {Call::mutexLock, Call::condClockwait}},
        {"pthread_cond_timedwait, timing out",
         [&]
         {
             pthread_mutex_lock (&rawMutex);
             const auto deadline = deadlinePassed (CLOCK_REALTIME);
             // The condition is never signalled and the deadline has passed, so this returns at
             // once after locking the mutex.
             pthread_cond_timedwait (&rawCondition, &rawMutex, &deadline);
             pthread_mutex_unlock (&rawMutex);
         },
         {Call::mutexLock, Call::condTimedwait}},
        {"a condition variable wait that another thread ends",
         [&]
         {
             std::unique_lock lock (mutex);
             waiting = true;
             // Blocks until the waking thread sets woken and notifies; the predicate also covers
             // spurious wake-ups.
             condition.wait (lock, [&] { return woken; });
         },
         {Call::mutexLock, Call::condWait}},
        {"a futex wait through syscall",
         [&] { syscall (SYS_futex, &futexWord, FUTEX_WAIT_PRIVATE, futexWord + 1, nullptr); },
         {Call::futexWait}},
        {"a futex wake, which never waits",
         [&] { syscall (SYS_futex, &futexWord, FUTEX_WAKE_PRIVATE, 1); },
         {}},
        {"sleeping and yielding",
         []
         {
             // Zero and one-nanosecond sleeps return almost at once but still go through each
             // counted call.
             juce::Thread::sleep (0);
             const timespec shortest{0, 1};
             clock_nanosleep (CLOCK_MONOTONIC, 0, &shortest, nullptr);
             usleep (0);
             sleep (0);
             std::this_thread::yield();
         },
         {Call::nanosleep, Call::clockNanosleep, Call::usleep, Call::sleep, Call::schedYield}},
        {"another thread allocating",
         [&]
         {
             go = true;

             // Spins without yielding, since a yield here would be counted as schedYield and this
             // case expects no calls at all.
             while (! done.load())
                 ;
         },
         {}},
    };

    for (const auto& c : cases)
    {
        Counts counts;

        {
            const ScopedWatch watch;
            c.work();
            // Read while the watch is still in scope.
            counts = watch.counts();
        }

        // Each kind is checked both ways: an expected call must have a nonzero count and any other
        // must have none, unless it is in mayAlsoHappen.
        for (int i = 0; i < (int) Call::numCalls; ++i)
        {
            const auto call = (Call) i;
            if (! c.mayAlsoHappen.contains (call))
            {
                EXPECT_EQ (counts[call] > 0, c.expected.contains (call))
                    << c.name << ", " << realtime_watch::nameOf (call) << ": " << counts;
            }
        }
    }

    // Both threads have finished by now: the allocating one set done, and the waking one returned
    // after notifying.
    allocating.join();
    waking.join();
    sem_destroy (&semaphore);
}

TEST (RealtimeWatch, RecordsTheDistinctMutexesLockedAndHowOften)
{
    std::mutex first, second, unused;
    realtime_watch::LockedMutexes locked;

    {
        const ScopedWatch watch;

        // first is locked twice, so it is one distinct mutex with 2 locks, and size is 2.
        for (auto* mutex : {&first, &second, &first})
            const std::lock_guard lock (*mutex);

        locked = watch.lockedMutexes();
    }

    EXPECT_EQ (locked.size, 2);
    EXPECT_EQ (locked.locksOf (first.native_handle()), 2);
    EXPECT_EQ (locked.locksOf (second.native_handle()), 1);
    EXPECT_EQ (locked.locksOf (unused.native_handle()), 0);
    EXPECT_FALSE (locked.overflowed);

    // One mutex more than the record holds: size stops at capacity and overflowed is set.
    std::vector<std::mutex> many ((size_t) realtime_watch::LockedMutexes::capacity + 1);

    {
        const ScopedWatch watch;

        for (auto& mutex : many)
            const std::lock_guard lock (mutex);

        locked = watch.lockedMutexes();
    }

    EXPECT_EQ (locked.size, realtime_watch::LockedMutexes::capacity);
    EXPECT_TRUE (locked.overflowed);
}

// operator new lives in libstdc++ and allocates through malloc, so a watch of that library counts it and
// leaves out the program's own calls of malloc and free. operator delete passes on to free by a tail
// call, which leaves no frame of its own: that free counts as its caller's, the program's.
TEST (RealtimeWatch, GivenAModuleCountsOnlyCallsWithItsCodeOnTheStack)
{
    const auto library = realtime_watch::Module::named ("/libstdc++.so.6");
    ASSERT_NE (library.end, 0u);
    // terminate lies inside the library's address range and this file's escape lies outside it,
    // confirming the range before counting.
    EXPECT_TRUE (library.contains (reinterpret_cast<const void*> (&std::terminate)));
    EXPECT_FALSE (library.contains (reinterpret_cast<const void*> (&escape)));

    Counts counts, elsewhere;

    {
        const ScopedWatch watch (&library);

        for (int i = 0; i < 2; ++i)
        {
            auto* p = std::malloc (10);
            escape (p);
            std::free (p);
        }

        auto* q = new std::array<char, 100>;
        escape (q);
        delete q;

        counts = watch.counts();
        elsewhere = watch.countsElsewhere();
    }

    // Traced: the loop's two mallocs and frees are the program's own; operator new's malloc has
    // libstdc++ on the stack and is the 1 counted; the delete's free counts as the program's,
    // giving elsewhere 2 mallocs and 3 frees, 5 in all.
    EXPECT_EQ (counts[Call::malloc], 1) << counts;
    EXPECT_EQ (counts.total(), 1) << counts;
    EXPECT_EQ (elsewhere[Call::malloc], 2) << elsewhere;
    EXPECT_EQ (elsewhere[Call::free], 3) << elsewhere;
    EXPECT_EQ (elsewhere.total(), 5) << elsewhere;
}

struct LayoutCase
{
    const char* name;
    juce::AudioChannelSet main, sidechain;
};

struct Processed
{
    Counts counts;
    int64_t pairsCaptured;
    bool sidechainActive;
};

// Runs blocks of varied sizes through processBlock right after prepareToPlay, as a host hands them
// over, and watches only the processing itself.
template <typename Sample>
Processed processWatched (const LayoutCase& layoutCase)
{
    constexpr int maximumBlockSize = 512;
    // Block sizes from 1 up to the prepared maximum of 512, in an uneven order, 1397 samples in
    // all.
    const int blockSizes[] = {maximumBlockSize, 1, 7, 64, 300, maximumBlockSize, 1};

    PluginAudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses = {layoutCase.main, layoutCase.sidechain};
    layout.outputBuses = {layoutCase.main};
    EXPECT_TRUE (processor.setBusesLayout (layout));
    processor.prepareToPlay (48000.0, maximumBlockSize);

    const auto numChannels =
        std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    // Sized for the largest channel count and block, so every block below fits inside it.
    juce::AudioBuffer<Sample> storage (numChannels, maximumBlockSize);
    juce::Random random (5);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < maximumBlockSize; ++i)
            storage.setSample (channel, i, (Sample) (random.nextDouble() * 2.0 - 1.0));

    std::vector<juce::AudioBuffer<Sample>> blocks;

    for (const auto size : blockSizes)
        blocks.emplace_back (storage.getArrayOfWritePointers(), numChannels, size);

    juce::MidiBuffer midi;
    Processed result;

    {
        const ScopedWatch watch;

        for (auto& block : blocks)
            processor.processBlock (block, midi);

        result.counts = watch.counts();
    }

    // Read after the watch has ended, so these loads are not part of the watched work.
    result.pairsCaptured = processor.captureRing.totalWritten.load();
    result.sidechainActive = processor.sidechainActive.load();
    return result;
}

TEST (AudioThread, ProcessBlockNeitherAllocatesNorLocksNorWaits)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    const LayoutCase cases[] = {
        {"stereo with sidechain", stereo, stereo},
        {"stereo without sidechain", stereo, juce::AudioChannelSet::disabled()},
        {"mono with sidechain", mono, mono},
    };

    for (const auto& c : cases)
    {
        const bool withSidechain = ! c.sidechain.isDisabled();

        // Both precisions are processed before the loop body runs, each on a processor of its own.
        for (const auto& [precision, processed] :
             {std::pair{"float", processWatched<float> (c)}, std::pair{"double", processWatched<double> (c)}})
        {
            SCOPED_TRACE (testing::Message() << c.name << ", " << precision);
            EXPECT_TRUE (processed.counts.isClean()) << processed.counts;

            // The blocks went the intended way.
            EXPECT_EQ (processed.pairsCaptured, 512 + 1 + 7 + 64 + 300 + 512 + 1);
            EXPECT_EQ (processed.sidechainActive, withSidechain);
        }
    }
}
} // namespace
