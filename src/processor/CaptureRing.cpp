#include "CaptureRing.h"

#include <algorithm>
#include <cassert>

namespace
{
constexpr int maxReadAttempts = 3;

double loadRelaxed (double& slot) noexcept
{
    return std::atomic_ref<double> (slot).load (std::memory_order_relaxed);
}

void storeRelaxed (double& slot, double value) noexcept
{
    std::atomic_ref<double> (slot).store (value, std::memory_order_relaxed);
}
} // namespace

CaptureRing::CaptureRing()
    : ringX (capacity, 0.0)
    , ringY (capacity, 0.0)
    , lastGoodX (capacity, 0.0)
    , lastGoodY (capacity, 0.0)
{
}

void CaptureRing::storeSlot (int index, double x, double y) noexcept
{
    storeRelaxed (ringX[(size_t) index], x);
    storeRelaxed (ringY[(size_t) index], y);
}

void CaptureRing::push (const double* x, const double* y, int n) noexcept
{
    const auto s = sequence.load (std::memory_order_relaxed);
    sequence.store (s + 1, std::memory_order_relaxed);
    // The odd value must be visible before any slot store.
    std::atomic_thread_fence (std::memory_order_release);

    auto index = writeIndex.load (std::memory_order_relaxed);

    for (int i = 0; i < n; ++i)
    {
        storeSlot (index, x[i], y[i]);
        index = (index + 1) % capacity;
    }

    writeIndex.store (index, std::memory_order_relaxed);
    totalWritten.fetch_add (n, std::memory_order_relaxed);
    sequence.store (s + 2, std::memory_order_release);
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

    const auto start = (capacity - n + writeIndex.load (std::memory_order_relaxed)) % capacity;
    const auto first = std::min (n, capacity - start);

    for (int i = 0; i < first; ++i)
    {
        outX[i] = loadRelaxed (ringX[(size_t) (start + i)]);
        outY[i] = loadRelaxed (ringY[(size_t) (start + i)]);
    }

    for (int i = first; i < n; ++i)
    {
        outX[i] = loadRelaxed (ringX[(size_t) (i - first)]);
        outY[i] = loadRelaxed (ringY[(size_t) (i - first)]);
    }

    // The slot loads must complete before the sequence is read again.
    std::atomic_thread_fence (std::memory_order_acquire);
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
            std::copy (lastGoodX.begin(), lastGoodX.begin() + n, outX);
            std::copy (lastGoodY.begin(), lastGoodY.begin() + n, outY);
            return;
        }
    }

    const auto kept = std::min (n, lastGoodLength);
    std::copy (lastGoodX.begin(), lastGoodX.begin() + kept, outX);
    std::copy (lastGoodY.begin(), lastGoodY.begin() + kept, outY);
    std::fill (outX + kept, outX + n, 0.0);
    std::fill (outY + kept, outY + n, 0.0);
}

void CaptureRing::reset() noexcept
{
    const auto s = sequence.load (std::memory_order_relaxed);
    sequence.store (s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);

    for (int i = 0; i < capacity; ++i)
        storeSlot (i, 0.0, 0.0);

    writeIndex.store (0, std::memory_order_relaxed);
    totalWritten.store (0, std::memory_order_relaxed);
    std::fill (lastGoodX.begin(), lastGoodX.end(), 0.0);
    std::fill (lastGoodY.begin(), lastGoodY.end(), 0.0);
    lastGoodLength = 0;

    sequence.store (s + 2, std::memory_order_release);
}
