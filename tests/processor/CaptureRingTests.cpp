/*
 * Tests CaptureRing on its own. push and pushOne add X/Y pairs, readLatest copies the newest pairs
 * oldest first into caller arrays, totalWritten counts every pair ever pushed, and reset zeroes
 * both. Slots never written read as zero. The last test races a writer thread against a reader and
 * checks that every copy is one unbroken run.
 */
#include "processor/CaptureRing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <numeric>
#include <thread>

namespace
{
// Holds n X and n Y values and asks the ring for exactly n of the newest pairs.
struct Copy
{
    explicit Copy (int n)
        : x ((size_t) n)
        , y ((size_t) n)
    {
    }

    void readFrom (CaptureRing& ring) { ring.readLatest (x.data(), y.data(), (int) x.size()); }

    std::vector<double> x, y;
};
} // namespace

TEST (CaptureRing, KeepsTheNewestPairsOldestFirst)
{
    auto ring = std::make_unique<CaptureRing>();
    std::vector<double> x (200000), y (200000);
    std::iota (x.begin(), x.end(), 0.0);
    std::transform (x.begin(), x.end(), y.begin(), [] (double v) { return -v; });

    // A single push larger than the ring, so only the tail of the input can remain.
    ring->push (x.data(), y.data(), 200000);

    Copy copy (CaptureRing::capacity);
    copy.readFrom (*ring);

    EXPECT_EQ (ring->totalWritten.load(), 200000);

    for (int i = 0; i < CaptureRing::capacity; ++i)
    {
        // The expected start 68928 is 200000 - 131072, so the test relies on a capacity of 131072.
        ASSERT_EQ (copy.x[(size_t) i], 68928.0 + i);
        ASSERT_EQ (copy.y[(size_t) i], -(68928.0 + i));
    }
}

TEST (CaptureRing, ReadsZerosBeforeTheFirstWrapAndAfterReset)
{
    auto ring = std::make_unique<CaptureRing>();

    for (int i = 1; i <= 10; ++i)
        ring->pushOne (i, -i);

    Copy copy (16);
    copy.readFrom (*ring);
    // Ten pairs read into a copy of 16 give six leading zeros for never-written slots, then 1 to
    // 10 oldest first.
    EXPECT_EQ (copy.x, (std::vector<double>{0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ (copy.y[15], -10.0);

    ring->reset();
    // After reset the same copy must come back all zero, not with the earlier pairs.
    copy.readFrom (*ring);

    EXPECT_EQ (ring->totalWritten.load(), 0);
    EXPECT_TRUE (std::all_of (copy.x.begin(), copy.x.end(), [] (double v) { return v == 0.0; }));
    EXPECT_TRUE (std::all_of (copy.y.begin(), copy.y.end(), [] (double v) { return v == 0.0; }));
}

// A writer pushes blocks of pairs (n, 2n + 1) with n counting up from 1 while the reader copies.
// Every copy must be one consistent run: a stretch of never-written zeros, then consecutive pairs.
TEST (CaptureRing, ReaderOnlyEverSeesConsistentRunsWhileTheWriterPushes)
{
    auto ring = std::make_unique<CaptureRing>();
    std::atomic<bool> stop{false};

    std::thread writer (
        [&]
        {
            std::vector<double> x (700), y (700);
            double next = 1.0;

            // Block sizes cycle 1, 2, ..., 700 and back to 1. next keeps counting across blocks,
            // so pairs stay consecutive across block boundaries.
            for (int block = 1; ! stop.load (std::memory_order_relaxed); block = block % 700 + 1)
            {
                for (int i = 0; i < block; ++i, next += 1.0)
                {
                    x[(size_t) i] = next;
                    y[(size_t) i] = 2.0 * next + 1.0;
                }

                // Every third block goes through pushOne one pair at a time and the rest through
                // push, so both write paths race the reader.
                if (block % 3 == 0)
                    for (int i = 0; i < block; ++i)
                        ring->pushOne (x[(size_t) i], y[(size_t) i]);
                else
                    ring->push (x.data(), y.data(), block);

                // Like an audio thread, the writer is idle between blocks now and then.
                if (block % 2 == 0)
                    std::this_thread::sleep_for (std::chrono::microseconds (100));
            }
        });

    // Rounds rotate through a full-capacity read, a mid-sized read and a single pair.
    const int sizes[] = {CaptureRing::capacity, 4096, 1};
    int readsWithData = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (1500);

    for (int round = 0; std::chrono::steady_clock::now() < deadline; ++round)
    {
        Copy copy (sizes[round % 3]);
        copy.readFrom (*ring);

        // Since n starts at 1, a written pair never has x = 0, so the first nonzero x marks where
        // written data begins.
        const auto firstWritten =
            std::find_if (copy.x.begin(), copy.x.end(), [] (double v) { return v != 0.0; });
        const auto offset = (size_t) (firstWritten - copy.x.begin());

        // y = 2n + 1 is never 0 for a written pair, so a nonzero y before that point means a
        // half-written pair.
        for (size_t i = 0; i < offset; ++i)
            ASSERT_EQ (copy.y[i], 0.0) << "round " << round;

        for (size_t i = offset; i < copy.x.size(); ++i)
        {
            ASSERT_EQ (copy.y[i], 2.0 * copy.x[i] + 1.0) << "round " << round << ", index " << i;

            if (i > offset)
            {
                // Past the first written pair, x must rise by exactly 1 each step. A gap or repeat
                // means the copy mixed old and new slots.
                ASSERT_EQ (copy.x[i], copy.x[i - 1] + 1.0) << "round " << round << ", index " << i;
            }
        }

        readsWithData += offset < copy.x.size() ? 1 : 0;
    }

    stop = true;
    writer.join();
    // Fails a run in which every read came back empty and so checked nothing.
    EXPECT_GT (readsWithData, 0);
}
