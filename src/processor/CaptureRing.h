#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

/** Lock-free ring of the newest (X, Y) sample pairs.

    One writer (the audio thread) appends pairs; one reader (the message thread) copies the newest
    ones. The two sides meet only through a sequence lock: the writer makes the sequence odd, stores
    the slots and makes it even again, and never waits. A reader that sees the same even value
    before and after its copy has a consistent run of pairs; after three failed attempts it falls
    back to the newest values of its last consistent copy, preceded by zeros where that copy was
    shorter than the request.

    Every slot is accessed atomically (release stores, acquire loads), so the races a sequence lock
    tolerates by design are not data races in the C++ memory model, and the ordering the lock needs
    is carried by the accesses themselves rather than by standalone fences, which ThreadSanitizer
    cannot see. On x86 these compile to plain moves.
*/
class CaptureRing
{
public:
    static constexpr int capacity = 131072;

    CaptureRing();

    /** Audio thread: appends n pairs (x[i], y[i]). */
    void push (const double* x, const double* y, int n) noexcept;

    /** Audio thread: appends n single-precision pairs, each converted exactly to double. */
    void push (const float* x, const float* y, int n) noexcept;

    /** Audio thread: appends n pairs (0, y[i]), for a block without a sidechain. */
    void pushWithZeroX (const double* y, int n) noexcept;
    void pushWithZeroX (const float* y, int n) noexcept;

    /** Audio thread: appends one pair. */
    void pushOne (double x, double y) noexcept;

    /** Reader thread: copies the newest n pairs into outX/outY, oldest first (n <= capacity). */
    void readLatest (double* outX, double* outY, int n) noexcept;

    /** Empties the ring; called while the audio thread is not processing. */
    void reset() noexcept;

    /** Pairs written since construction or the last reset. */
    std::atomic<int64_t> totalWritten{0};

private:
    enum class CopyOutcome
    {
        consistent,
        writerBusy,
        torn
    };

    CopyOutcome tryCopyLatest (double* outX, double* outY, int n) noexcept;
    // x may be null: the pairs then have X = 0.
    template <typename Sample>
    void pushSamples (const Sample* x, const Sample* y, int n) noexcept;
    template <typename Sample>
    void storeRun (int start, const Sample* x, const Sample* y, int n) noexcept;
    void copyLastGood (double* outX, double* outY, int n) const noexcept;
    uint64_t beginWrite() noexcept;
    void endWrite (uint64_t sequenceBefore) noexcept;

    std::vector<double> ringX, ringY;
    std::atomic<uint64_t> sequence{0};
    std::atomic<int> writeIndex{0};

    // Reader-side fallback; only the reading thread (and reset) touch these.
    std::vector<double> lastGoodX, lastGoodY;
    int lastGoodLength = 0;
};
