#include "CaptureRing.h"

#include <algorithm>
#include <cassert>

namespace
{
constexpr int maxReadAttempts = 3;

double loadAcquire (double& slot) noexcept
{
    return std::atomic_ref<double> (slot).load (std::memory_order_acquire);
}

// A release store keeps the preceding odd sequence value ordered before the slot: a reader whose
// load sees this slot's new value is then bound to see the sequence change when it checks again.
void storeRelease (double& slot, double value) noexcept
{
    std::atomic_ref<double> (slot).store (value, std::memory_order_release);
}
} // namespace

CaptureRing::CaptureRing()
    : ringX (capacity, 0.0)
    , ringY (capacity, 0.0)
    , lastGoodX (capacity, 0.0)
    , lastGoodY (capacity, 0.0)
{
}

uint64_t CaptureRing::beginWrite() noexcept
{
    const auto s = sequence.load (std::memory_order_relaxed);
    sequence.store (s + 1, std::memory_order_relaxed);
    return s;
}

void CaptureRing::endWrite (uint64_t sequenceBefore) noexcept
{
    sequence.store (sequenceBefore + 2, std::memory_order_release);
}

template <typename Sample>
void CaptureRing::storeRun (int start, const Sample* x, const Sample* y, int n) noexcept
{
    auto* slotsX = ringX.data() + start;
    auto* slotsY = ringY.data() + start;

    for (int i = 0; i < n; ++i)
    {
        storeRelease (slotsX[i], x != nullptr ? (double) x[i] : 0.0);
        storeRelease (slotsY[i], (double) y[i]);
    }
}

template <typename Sample>
void CaptureRing::pushSamples (const Sample* x, const Sample* y, int n) noexcept
{
    const auto s = beginWrite();
    auto index = writeIndex.load (std::memory_order_relaxed);

    // In runs up to the end of the ring, so the loop does no index arithmetic per pair.
    for (int done = 0; done < n;)
    {
        const auto run = std::min (n - done, capacity - index);
        storeRun (index, x != nullptr ? x + done : nullptr, y + done, run);
        done += run;
        index = (index + run) % capacity;
    }

    writeIndex.store (index, std::memory_order_release);
    // The audio thread is the only writer, so a plain load and store count correctly without the
    // cost of a locked read-modify-write for every pair of the no-sidechain path.
    totalWritten.store (totalWritten.load (std::memory_order_relaxed) + n, std::memory_order_relaxed);
    endWrite (s);
}

void CaptureRing::push (const double* x, const double* y, int n) noexcept
{
    pushSamples (x, y, n);
}

void CaptureRing::push (const float* x, const float* y, int n) noexcept
{
    pushSamples (x, y, n);
}

void CaptureRing::pushWithZeroX (const double* y, int n) noexcept
{
    pushSamples<double> (nullptr, y, n);
}

void CaptureRing::pushWithZeroX (const float* y, int n) noexcept
{
    pushSamples<float> (nullptr, y, n);
}

void CaptureRing::pushOne (double x, double y) noexcept
{
    push (&x, &y, 1);
}

CaptureRing::CopyOutcome CaptureRing::tryCopyLatest (double* outX, double* outY, int n) noexcept
{
    const auto s1 = sequence.load (std::memory_order_acquire);

    if ((s1 & 1u) != 0)
        return CopyOutcome::writerBusy;

    const auto start = (capacity - n + writeIndex.load (std::memory_order_acquire)) % capacity;
    const auto first = std::min (n, capacity - start);

    for (int i = 0; i < first; ++i)
    {
        outX[i] = loadAcquire (ringX[(size_t) (start + i)]);
        outY[i] = loadAcquire (ringY[(size_t) (start + i)]);
    }

    for (int i = first; i < n; ++i)
    {
        outX[i] = loadAcquire (ringX[(size_t) (i - first)]);
        outY[i] = loadAcquire (ringY[(size_t) (i - first)]);
    }

    // The acquire loads above keep this load after them.
    return sequence.load (std::memory_order_relaxed) == s1 ? CopyOutcome::consistent : CopyOutcome::torn;
}

void CaptureRing::readLatest (double* outX, double* outY, int n) noexcept
{
    assert (n <= capacity);
    n = std::clamp (n, 0, capacity);

    for (int attempt = 0; attempt < maxReadAttempts; ++attempt)
    {
        const auto outcome = tryCopyLatest (outX, outY, n);

        if (outcome == CopyOutcome::consistent)
        {
            std::copy (outX, outX + n, lastGoodX.begin());
            std::copy (outY, outY + n, lastGoodY.begin());
            lastGoodLength = n;
            return;
        }

        // While the writer is busy, an earlier consistent copy that is long enough serves at once.
        if (outcome == CopyOutcome::writerBusy && lastGoodLength >= n)
        {
            copyLastGood (outX, outY, n);
            return;
        }
    }

    copyLastGood (outX, outY, n);
}

void CaptureRing::copyLastGood (double* outX, double* outY, int n) const noexcept
{
    // The newest values of the last consistent copy go to the end, where the newest pairs belong;
    // whatever it cannot fill at the front reads as zeros, like a ring that has not yet wrapped.
    const auto kept = std::min (n, lastGoodLength);
    const auto zeros = n - kept;
    const auto from = lastGoodLength - kept;

    std::fill (outX, outX + zeros, 0.0);
    std::fill (outY, outY + zeros, 0.0);
    std::copy (lastGoodX.begin() + from, lastGoodX.begin() + lastGoodLength, outX + zeros);
    std::copy (lastGoodY.begin() + from, lastGoodY.begin() + lastGoodLength, outY + zeros);
}

void CaptureRing::reset() noexcept
{
    const auto s = beginWrite();

    for (int i = 0; i < capacity; ++i)
    {
        storeRelease (ringX[(size_t) i], 0.0);
        storeRelease (ringY[(size_t) i], 0.0);
    }

    writeIndex.store (0, std::memory_order_release);
    totalWritten.store (0, std::memory_order_relaxed);
    std::fill (lastGoodX.begin(), lastGoodX.end(), 0.0);
    std::fill (lastGoodY.begin(), lastGoodY.end(), 0.0);
    lastGoodLength = 0;

    endWrite (s);
}
