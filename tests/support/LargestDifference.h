#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

/** The largest difference between two curves sample by sample; curves of different lengths fail the test. */
inline double largestDifference (const std::vector<double>& a, const std::vector<double>& b)
{
    EXPECT_EQ (a.size(), b.size());
    double largest = 0.0;

    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        largest = std::max (largest, std::abs (a[i] - b[i]));

    return largest;
}
