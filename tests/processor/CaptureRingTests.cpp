#include "processor/CaptureRing.h"

#include <gtest/gtest.h>

#include <numeric>

TEST (CaptureRing, KeepsTheNewestPairsOldestFirst)
{
    auto ring = std::make_unique<CaptureRing>();
    std::vector<double> x (200000), y (200000);
    std::iota (x.begin(), x.end(), 0.0);
    std::transform (x.begin(), x.end(), y.begin(), [] (double v) { return -v; });

    ring->push (x.data(), y.data(), 200000);

    std::vector<double> outX (CaptureRing::capacity), outY (CaptureRing::capacity);
    ring->readLatest (outX.data(), outY.data(), CaptureRing::capacity);

    EXPECT_EQ (ring->totalWritten.load(), 200000);
    EXPECT_EQ (outX.front(), 68928.0);
    EXPECT_EQ (outX.back(), 199999.0);
    EXPECT_EQ (outY.back(), -199999.0);
}
