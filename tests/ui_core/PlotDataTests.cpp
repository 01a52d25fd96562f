/*
 * Tests the pure data side of the plots. SignalAlignment::from turns two latencies and two decibel
 * scales into whole-sample offsets, fractional parts and linear gains. The builders then use that
 * alignment: live transfer points pair the newest X and Y, time traces cut a triggered window,
 * frozen points spread a table over an x grid, and findScopeTrigger picks where a window starts.
 * IndexedCapture fills a ring so that every value reveals its own index, letting each test read
 * back exactly which samples were paired.
 */
#include "ui_core/visualizer/PlotData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>

using namespace ui_core;

namespace
{
// The ring length, 2^17 pairs.
constexpr int ringPairs = 131072;
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

/** A ring copy whose values tell their index: x[i] = i / n, y[i] = -i / n. */
struct IndexedCapture
{
    // x[i] = i / n and y[i] = -i / n. indexOfX and indexOfY invert this: with n = 131072, an x of
    // 0.5 is index 65536. Interpolated values give fractional indices.
    explicit IndexedCapture (int n = ringPairs)
        : x ((size_t) n)
        , y ((size_t) n)
    {
        for (int i = 0; i < n; ++i)
        {
            x[(size_t) i] = (double) i / n;
            y[(size_t) i] = -(double) i / n;
        }
    }

    double indexOfX (double value) const { return value * (double) x.size(); }
    double indexOfY (double value) const { return -value * (double) x.size(); }

    std::vector<double> x, y;
};

/** A sine of `period` samples starting at phase `phase` samples. */
std::vector<double> sine (int n, double period, double phase = 0.0, double amplitude = 1.0)
{
    std::vector<double> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * (i + phase) / period);
    return v;
}
} // namespace

// The cases follow this pattern: lead is the ceiling of the larger latency, each offset is lead
// minus the ceiling of its own latency, and each fraction is that ceiling minus the latency. For
// example, 2.25 and 0 give lead 3, offsets 0 and 3, and fractions 0.75 and 0.
TEST (SignalAlignment, LatenciesBecomeALeadOffsetsAndFractions)
{
    struct Case
    {
        double latencyX, latencyY;
        int lead, offsetX, offsetY;
        double fractionX, fractionY;
    };

    const Case cases[] = {
        {0.0, 0.0, 0, 0, 0, 0.0, 0.0},         {0.5, 0.0, 1, 0, 1, 0.5, 0.0},
        {3.0, 1.0, 3, 0, 2, 0.0, 0.0},         {2.25, 0.0, 3, 0, 3, 0.75, 0.0},
        {0.0, 7.5, 8, 8, 0, 0.0, 0.5},         {512.0, 512.0, 512, 0, 0, 0.0, 0.0},
        {-4.0, notANumber, 0, 0, 0, 0.0, 0.0}, // garbage counts as no latency
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "latencies " << c.latencyX << ", " << c.latencyY);
        const auto a = SignalAlignment::from (c.latencyX, c.latencyY, 0.0, 0.0);
        EXPECT_EQ (a.lead, c.lead);
        EXPECT_EQ (a.offsetX, c.offsetX);
        EXPECT_EQ (a.offsetY, c.offsetY);
        EXPECT_DOUBLE_EQ (a.fractionX, c.fractionX);
        EXPECT_DOUBLE_EQ (a.fractionY, c.fractionY);
    }
}

// Decibels become 10^(dB / 20): 20 dB gives 10 and -6 dB gives about 0.501. NaN and infinite
// scales give a gain of 1.
TEST (SignalAlignment, ScalesInDecibelsBecomeLinearGains)
{
    const auto a = SignalAlignment::from (0.0, 0.0, 20.0, -6.0);
    EXPECT_DOUBLE_EQ (a.gainX, 10.0);
    EXPECT_NEAR (a.gainY, 0.501187, 1.0e-6);

    const auto garbage =
        SignalAlignment::from (0.0, 0.0, notANumber, std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ (garbage.gainX, 1.0);
    EXPECT_DOUBLE_EQ (garbage.gainY, 1.0);
}

// Without latency, point i comes from ring index ringPairs - 2048 + i, i.e. the newest 2048 pairs.
TEST (LiveTransferPoints, NewestPairsWithoutLatency)
{
    const IndexedCapture capture;
    const auto points = buildLiveTransferPoints (capture.x, capture.y, SignalAlignment::from (0, 0, 0, 0));

    ASSERT_EQ ((int) points.size(), liveTransferPointCount);
    for (const int i : {0, 1, 1000, 2047})
    {
        EXPECT_DOUBLE_EQ (capture.indexOfX (points[(size_t) i].x), ringPairs - 2048 + i);
        EXPECT_DOUBLE_EQ (capture.indexOfY (points[(size_t) i].y), ringPairs - 2048 + i);
    }
}

TEST (LiveTransferPoints, WholeSampleLatenciesPairYWithAnEarlierX)
{
    // Y[n] is shown against X[n - latencyX + latencyY].
    const IndexedCapture capture;
    const auto points =
        buildLiveTransferPoints (capture.x, capture.y, SignalAlignment::from (3.0, 1.0, 0, 0));

    ASSERT_EQ ((int) points.size(), liveTransferPointCount);
    for (const auto& p : points)
        EXPECT_NEAR (capture.indexOfX (p.x), capture.indexOfY (p.y) - 2.0, 1.0e-6);

    EXPECT_NEAR (capture.indexOfY (points.back().y), ringPairs - 2, 1.0e-6) << "Y is delayed by one sample";
}

TEST (LiveTransferPoints, HalfSampleLatencyAveragesNeighbours)
{
    // Latency X 0.5: each Y[k + 1] against the mean of X[k] and X[k + 1].
    const IndexedCapture capture;
    const auto points =
        buildLiveTransferPoints (capture.x, capture.y, SignalAlignment::from (0.5, 0.0, 0, 0));

    ASSERT_EQ ((int) points.size(), liveTransferPointCount);
    for (const auto& p : points)
        EXPECT_NEAR (capture.indexOfX (p.x), capture.indexOfY (p.y) - 0.5, 1.0e-6);
    // The newest Y used is one short of the end, because the last X needs its successor for the
    // mean.
    EXPECT_NEAR (capture.indexOfY (points.back().y), ringPairs - 1, 1.0e-6);
}

// A gain of 20·log10(2) dB doubles X: 0.3 becomes 0.6 and 0.8 becomes 1.6, which clamps to 1. Y's
// gain stays 1. A 60 dB gain on Y multiplies -0.8 by 1000, which clamps to -1.
TEST (LiveTransferPoints, GainsScaleAndClampToTheUnitRange)
{
    std::vector<double> x (4096, 0.3), y (4096, -0.3);
    x.back() = 0.8;
    y.back() = -0.8;

    const auto points =
        buildLiveTransferPoints (x, y, SignalAlignment::from (0, 0, 20.0 * std::log10 (2.0), 0.0));
    EXPECT_NEAR (points.front().x, 0.6, 1.0e-12);
    EXPECT_DOUBLE_EQ (points.front().y, -0.3);
    EXPECT_DOUBLE_EQ (points.back().x, 1.0);

    const auto down = buildLiveTransferPoints (x, y, SignalAlignment::from (0, 0, 0.0, 60.0));
    EXPECT_DOUBLE_EQ (down.back().y, -1.0);
}

// With 100 pairs and a latency of 10, the lead consumes 10 samples, leaving 90 points. Empty
// inputs, a Y shorter than X, and a latency as long as the capture all give nothing.
TEST (LiveTransferPoints, ShortOrBrokenCapturesGiveWhatTheyCan)
{
    const IndexedCapture shortCapture (100);
    EXPECT_EQ (
        buildLiveTransferPoints (shortCapture.x, shortCapture.y, SignalAlignment::from (10, 0, 0, 0)).size(),
        90u);
    EXPECT_TRUE (buildLiveTransferPoints ({}, {}, SignalAlignment{}).empty());
    EXPECT_TRUE (buildLiveTransferPoints (shortCapture.x, {}, SignalAlignment{}).empty());
    EXPECT_TRUE (
        buildLiveTransferPoints (shortCapture.x, shortCapture.y, SignalAlignment::from (100, 0, 0, 0))
            .empty());

    // NaN samples pass through; the plot leaves such points out.
    std::vector<double> x (3000, notANumber), y (3000, 0.5);
    const auto points = buildLiveTransferPoints (x, y, SignalAlignment::from (0.5, 0, 0, 0));
    ASSERT_EQ (points.size(), 2048u);
    EXPECT_TRUE (std::isnan (points[5].x));
    EXPECT_DOUBLE_EQ (points[5].y, 0.5);
}

// A rising crossing here is a sample above 0 whose predecessor is at or below 0, and the window
// starts at that positive sample. The last crossing that still leaves length samples before the
// end wins. With no such crossing, the window is the newest one, at size - length (7 - 3 = 4, 7 -
// 5 = 2).
TEST (ScopeTrigger, PicksTheLastRisingCrossingThatLeavesRoom)
{
    struct Case
    {
        const char* what;
        std::vector<double> x;
        int length;
        int expectedStart;
    };

    const Case cases[] = {
        {"zero then positive counts", {-1, -1, 0.0, 0.5, 0.5, 0.5, 0.5}, 3, 3},
        {"negative then zero does not", {-1, -1, -0.5, 0.0, 0.0, 0.0, 0.0}, 3, 4},
        {"negative then positive", {0.5, -0.5, 0.5, -0.5, 0.5, -0.5, -0.5}, 3, 4},
        {"a later crossing without room is passed over", {-1, 1, 1, 1, 1, -1, 1}, 3, 1},
        {"no crossing: the newest window", {1, 1, 1, 1, 1, 1, 1}, 3, 4},
        {"silence: the newest window", {0, 0, 0, 0, 0, 0, 0}, 5, 2},
        {"falling crossings do not count", {1, -1, -1, 1, 0, -1, -1}, 2, 3},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (findScopeTrigger (c.x, 0, 0.0, (int) c.x.size(), c.length), c.expectedStart);
    }
}

// A period of 480 samples is 100 Hz at 48 kHz. The later frame is shifted by 2523 samples, five
// periods plus 123, yet the trigger lines both windows up on the same phase.
TEST (TimeTraces, HundredHertzSineStandsStill)
{
    // A 100 Hz sine at 48 kHz, read at two moments: both windows start at the same phase, just past a
    // rising zero crossing (a quarter sample past it, so no sample is exactly 0).
    const auto frame = [] (int advance)
    {
        const auto x = sine (ringPairs, 480.0, advance + 0.25);
        const auto y = sine (ringPairs, 480.0, advance + 0.25, 0.5);
        return buildTimeTraces (x, y, SignalAlignment::from (0, 0, 0, 0), 2048);
    };

    const auto first = frame (0), later = frame (2400 + 123);

    ASSERT_EQ (first.x.size(), 2048u);
    ASSERT_EQ (later.x.size(), 2048u);
    for (size_t j = 0; j < first.x.size(); ++j)
    {
        EXPECT_NEAR (first.x[j], later.x[j], 1.0e-6f);
        EXPECT_NEAR (first.y[j], later.y[j], 1.0e-6f);
    }
    EXPECT_NEAR (first.x[0], std::sin (juce::MathConstants<float>::twoPi * 0.25f / 480.0f), 1.0e-6f);
    // Index 120 is 480 / 4, a quarter period in, where the sine peaks.
    EXPECT_NEAR (first.x[120], 1.0f, 1.0e-3f); // a quarter period later
}

TEST (TimeTraces, LatencyAlignsYWithTheAverageOfTwoXSamples)
{
    // Latency X 0.5, latency Y 0: each Y[k + 1] against the mean of X[k] and X[k + 1].
    const IndexedCapture capture (20000);
    const auto traces = buildTimeTraces (capture.x, capture.y, SignalAlignment::from (0.5, 0.0, 0, 0), 500);

    ASSERT_EQ (traces.x.size(), 500u);
    ASSERT_EQ (traces.y.size(), 500u);
    for (size_t j = 0; j < traces.x.size(); ++j)
        EXPECT_NEAR (capture.indexOfX (traces.x[j]), capture.indexOfY (traces.y[j]) - 0.5, 0.01);
}

// Window lengths are honoured exactly, and a length of 0 still yields 2 samples. A gain of +6 dB
// (about 1.995) takes 0.9 to 1.8, clamped to 1; -6 dB takes 0.9 to about 0.45.
TEST (TimeTraces, WindowLengthsAndScaling)
{
    const auto x = sine (ringPairs, 480.0, 0.0, 0.9), y = sine (ringPairs, 480.0, 0.0, 0.9);
    const auto aligned = SignalAlignment::from (0, 0, 6.0, -6.0);

    for (const int length : {500, 1024, 2048, 4096, 8192})
        EXPECT_EQ (buildTimeTraces (x, y, aligned, length).x.size(), (size_t) length);

    EXPECT_EQ (buildTimeTraces (x, y, aligned, 0).x.size(), 2u);

    const auto traces = buildTimeTraces (x, y, aligned, 8192);
    EXPECT_EQ (*std::max_element (traces.x.begin(), traces.x.end()), 1.0f);
    EXPECT_NEAR (*std::max_element (traces.y.begin(), traces.y.end()), 0.45f, 0.01f);

    // Fewer pairs than the window: one less than what is left.
    const auto fewX = sine (100, 480.0), fewY = sine (100, 480.0);
    EXPECT_EQ (buildTimeTraces (fewX, fewY, SignalAlignment::from (10, 0, 0, 0), 8192).x.size(), 89u);
}

// Inputs that cannot fill a window give nothing: an empty or one-pair capture, a latency longer
// than the capture, or Y and X of different lengths. All-NaN input still returns a full window.
TEST (TimeTraces, SilentMissingOrBrokenInput)
{
    // Without a sidechain X is all zero: the newest window, X flat on the centre line.
    std::vector<double> silent (10000, 0.0);
    const auto y = sine (10000, 480.0);
    const auto traces = buildTimeTraces (silent, y, SignalAlignment{}, 500);
    ASSERT_EQ (traces.y.size(), 500u);
    EXPECT_EQ (traces.y.back(), (float) y.back());
    EXPECT_TRUE (std::all_of (traces.x.begin(), traces.x.end(), [] (float v) { return v == 0.0f; }));

    EXPECT_TRUE (buildTimeTraces ({}, {}, SignalAlignment{}, 500).x.empty());
    EXPECT_TRUE (buildTimeTraces ({0.5}, {0.5}, SignalAlignment{}, 500).x.empty());
    EXPECT_TRUE (buildTimeTraces (y, silent, SignalAlignment::from (20000, 0, 0, 0), 500).x.empty());
    EXPECT_TRUE (buildTimeTraces (y, std::vector<double> (9999), SignalAlignment{}, 500).x.empty());

    std::vector<double> garbage (10000, notANumber);
    EXPECT_EQ (buildTimeTraces (garbage, garbage, SignalAlignment{}, 500).x.size(), 500u);
}

// Table entry i lands at x = -1 + 2i / 16383, so the first and last entries sit exactly on -1 and
// 1. A one-entry table sits at the minimum x.
TEST (FrozenTransferPoints, TableBecomesPointsOnItsGrid)
{
    std::vector<std::atomic<double>> table (16384);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = 1.5 * (double) i / 16383.0; // beyond 1: frozen points are neither scaled nor clamped

    const auto points = buildFrozenTransferPoints (table, -1.0, 1.0);

    ASSERT_EQ (points.size(), 16384u);
    EXPECT_EQ (points.front().x, -1.0);
    EXPECT_EQ (points.back().x, 1.0);
    EXPECT_DOUBLE_EQ (points[8192].x, -1.0 + 2.0 * 8192 / 16383);
    EXPECT_DOUBLE_EQ (points.back().y, 1.5);

    EXPECT_TRUE (buildFrozenTransferPoints (std::vector<double>{}, -1.0, 1.0).empty());
    EXPECT_EQ (buildFrozenTransferPoints (std::vector<double>{0.25}, -1.0, 1.0).front(),
               (juce::Point<double> (-1.0, 0.25)));
}
