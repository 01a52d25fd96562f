/*
 * Tests the glow pipeline's parts: the pixel kernels for decay, accumulation, blur and resampling,
 * each checked against hand-worked values and against its reference form over odd sizes with
 * padded rows; GlowLayer's gain, stroke width and countdown after style changes; GlowReport's
 * averaged printout; and PaintBudget's switch into and out of degraded painting. TestImage hands
 * the kernels PixelRows whose stride may exceed the row, and pixels() compares only the row bytes,
 * so a kernel that mishandles a remainder or the stride shows up as a mismatch.
 */
#include "ui_core/visualizer/GlowKernels.h"
#include "ui_core/visualizer/GlowLayer.h"
#include "ui_core/visualizer/GlowReport.h"
#include "ui_core/visualizer/PaintBudget.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

using namespace ui_core;

namespace
{
/** Pixels in memory with a row stride that may be wider than the row. */
struct TestImage
{
    // Four bytes per pixel plus padding; for example, 5 wide with 12 padding puts rows 32 bytes
    // apart.
    TestImage (int w, int h, int padding = 0)
        : width (w)
        , height (h)
        , stride (w * 4 + padding)
        , bytes ((size_t) (stride * h))
    {
    }

    // The rows point into this image's own vector, so the image must outlive them; a copied
    // TestImage has its own bytes.
    PixelRows rows() { return {bytes.data(), width, height, stride}; }
    uint8_t& at (int x, int y, int channel) { return bytes[(size_t) (y * stride + x * 4 + channel)]; }

    /** The pixel bytes only, without the padding at the ends of rows. */
    std::vector<uint8_t> pixels() const
    {
        std::vector<uint8_t> out;
        for (int y = 0; y < height; ++y)
            out.insert (out.end(), bytes.begin() + y * stride, bytes.begin() + y * stride + width * 4);
        return out;
    }

    // Padding bytes are randomised too; pixels() drops them when results are compared.
    void randomise (std::mt19937& random)
    {
        std::uniform_int_distribution<int> value (0, 255);
        for (auto& b : bytes)
            b = (uint8_t) value (random);
    }

    void fill (uint8_t value) { std::fill (bytes.begin(), bytes.end(), value); }

    int width, height, stride;
    std::vector<uint8_t> bytes;
};

struct Size
{
    int width, height, padding;
};

// Odd sizes reach every remainder of the vector loops; 386 x 285 is the default plot's phosphor.
constexpr Size sizes[] = {{1, 1, 0}, {2, 1, 4}, {3, 2, 0}, {5, 7, 12}, {17, 9, 0}, {33, 3, 8}, {386, 285, 0}};

// One channel along the top row, for the one-row blur expectations.
std::vector<uint8_t> row (TestImage& image, int channel)
{
    std::vector<uint8_t> values;
    for (int x = 0; x < image.width; ++x)
        values.push_back (image.at (x, 0, channel));
    return values;
}
} // namespace

TEST (GlowKernels, DecayFallsFromFullToZeroInEighteenFrames)
{
    const std::vector<int> expected{255, 197, 152, 117, 90, 69, 53, 40, 30, 23, 17, 13, 10, 7, 5, 3, 2, 1, 0};

    // Both forms run the same sequence, so they must agree with the table and with each other.
    for (const auto decay : {&ui_core::decayPixels, &reference::decayPixels})
    {
        TestImage image (5, 3);
        image.fill (255);

        // Frame starts at 1 because expected[0] is the filled value before any decay. The last
        // pixel's four channels must match after every step, reaching 0 at frame 18.
        for (size_t frame = 1; frame < expected.size(); ++frame)
        {
            decay (image.rows());
            for (int channel = 0; channel < 4; ++channel)
                ASSERT_EQ (image.at (4, 2, channel), expected[frame]) << "frame " << frame;
        }
    }
}

TEST (GlowKernels, AccumulateAddsTheScaledTraceAndSaturates)
{
    struct Case
    {
        uint8_t dst, src;
        int gain;
        uint8_t expected;
    };

    const Case cases[] = {
        {0, 255, 100, 99},                                            // (100 * 255) >> 8
        {0, 255, 135, 134},   {0, 255, 150, 149}, {10, 128, 135, 77}, // 10 + (135 * 128 >> 8)
        {200, 255, 150, 255},                                         // capped
        {255, 255, 256, 255}, {37, 0, 150, 37},   {0, 1, 150, 0},
    };

    // Both forms must give each case's sum, dst + (gain * src >> 8) capped at 255; for example, 10
    // + (135 * 128 >> 8) = 10 + 67 = 77, and 150 * 1 >> 8 adds nothing.
    for (const auto accumulate : {&ui_core::accumulatePixels, &reference::accumulatePixels})
        for (const auto& c : cases)
        {
            TestImage dst (1, 1), src (1, 1);
            dst.fill (c.dst);
            src.fill (c.src);
            accumulate (dst.rows(), src.rows(), c.gain);
            EXPECT_EQ (dst.at (0, 0, 3), c.expected)
                << (int) c.dst << " + " << (int) c.src << " at " << c.gain;
        }
}

TEST (GlowKernels, BlurThirdsNeighboursWithRepeatedEdgesThreeTimes)
{
    // The unary plus turns each lambda into a plain function pointer so one loop runs both forms;
    // the first gives blurPixels fresh scratch buffers on each call.
    for (const auto blur : {+[] (PixelRows p)
                            {
                                BlurBuffers buffers;
                                blurPixels (p, buffers);
                            },
                            +[] (PixelRows p) { reference::blurPixels (p); }})
    {
        // An impulse in a single row: each pass reads the one before, floor ((a + b + c) / 3):
        // [0 0 0 255 0 0 0] -> [0 0 85 85 85 0 0] -> [0 28 56 85 56 28 0] -> [9 28 56 65 56 28 9].
        TestImage impulse (7, 1);
        impulse.at (3, 0, 1) = 255;
        blur (impulse.rows());
        EXPECT_EQ (row (impulse, 1), (std::vector<uint8_t>{9, 28, 56, 65, 56, 28, 9}));
        // Channel 0 stays zero beside the blurred channel 1, so channels do not leak into each
        // other.
        EXPECT_EQ (row (impulse, 0), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0}));

        // The edge value stands in for its missing neighbour:
        // [255 0 0] -> [170 85 0] -> [141 85 28] -> [122 84 47].
        TestImage edge (3, 1);
        edge.at (0, 0, 2) = 255;
        blur (edge.rows());
        EXPECT_EQ (row (edge, 2), (std::vector<uint8_t>{122, 84, 47}));

        // The vertical passes do the same down a column.
        TestImage column (1, 7);
        column.at (0, 3, 3) = 255;
        blur (column.rows());
        std::vector<uint8_t> values;
        for (int y = 0; y < 7; ++y)
            values.push_back (column.at (0, y, 3));
        // Three vertical passes must give the same numbers as the horizontal impulse.
        EXPECT_EQ (values, (std::vector<uint8_t>{9, 28, 56, 65, 56, 28, 9}));
    }
}

TEST (GlowKernels, VectorFormsEqualThePlainLoopsBitForBit)
{
    // A fixed seed keeps failures repeatable.
    std::mt19937 random (20240611);
    BlurBuffers buffers;

    for (const auto& size : sizes)
    {
        SCOPED_TRACE (testing::Message() << size.width << " x " << size.height << " + " << size.padding);

        // plain is assigned again after randomising, so both start from identical bytes, padding
        // included.
        TestImage fast (size.width, size.height, size.padding), plain = fast;
        fast.randomise (random);
        plain = fast;
        decayPixels (fast.rows());
        reference::decayPixels (plain.rows());
        EXPECT_EQ (fast.pixels(), plain.pixels());

        // The trace has no padding while dst may have some, so accumulation must follow two
        // different strides.
        TestImage trace (size.width, size.height);
        // The gains the GlowLayer cases produce, plus 256.
        for (const int gain : {100, 125, 135, 150, 256})
        {
            trace.randomise (random);
            accumulatePixels (fast.rows(), trace.rows(), gain);
            reference::accumulatePixels (plain.rows(), trace.rows(), gain);
            EXPECT_EQ (fast.pixels(), plain.pixels()) << "gain " << gain;
        }

        // Fresh random input, so the blur sees full-range values rather than saturated sums.
        fast.randomise (random);
        plain = fast;
        blurPixels (fast.rows(), buffers);
        reference::blurPixels (plain.rows());
        EXPECT_EQ (fast.pixels(), plain.pixels());
    }
}

TEST (GlowKernels, EmptyImagesAreLeftAlone)
{
    BlurBuffers buffers;
    decayPixels ({});
    accumulatePixels ({}, {}, 135);
    blurPixels ({}, buffers);
    reference::blurPixels ({});
    // Empty input must leave the scratch buffers unsized.
    EXPECT_TRUE (buffers.first.empty());
}

TEST (GlowLayer, IntensityAndTraceAlphaSetGainAndWidth)
{
    struct Case
    {
        float intensity;
        GlowLayer::Trace trace;
        int gain;
        float widthPerThickness;
    };

    // The cases show the secondary alpha of 0.7 lowering strength and so gain and width, and a NaN
    // intensity giving the same result as 0.
    const Case cases[] = {
        {0.0f, GlowLayer::Trace::primary, 100, 0.808f},
        {1.0f, GlowLayer::Trace::primary, 150, 1.6f},
        {0.716f, GlowLayer::Trace::primary, 135, 1.3728f},
        {0.716f, GlowLayer::Trace::secondary, 125, 1.20096f}, // secondary alpha 0.7
        {std::numeric_limits<float>::quiet_NaN(), GlowLayer::Trace::primary, 100, 0.808f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "intensity " << c.intensity);
        VisualizerStyle style;
        style.glowIntensity = c.intensity;
        GlowLayer layer;
        layer.refresh (style, c.trace);

        const auto strength = glowStrength (layer);
        EXPECT_EQ (glowGain (strength), c.gain);
        // The width scales with thickness, so the per-thickness value is doubled for a thickness
        // of 2.
        EXPECT_NEAR (glowStrokeWidth (strength, 2.0f), 2.0f * c.widthPerThickness, 1.0e-4f);
    }
}

TEST (GlowLayer, EachFrameTakesInTheTraceItIsGiven)
{
    // A frame without new data reuses the trace rendered before; any change of what is drawn must not.
    const juce::Rectangle<float> plot{20.0f, 20.0f, 160.0f, 110.0f};
    // A horizontal line across the plot at height y.
    const auto lineAt = [] (float y)
    {
        juce::Path path;
        path.startNewSubPath (40.0f, y);
        path.lineTo (160.0f, y);
        return path;
    };

    struct Case
    {
        const char* change;
        juce::Path next;
        juce::Colour nextColour;
        juce::Point<int> phosphorPixel; // where the new trace lies, in phosphor pixels
        int channel;                    // 0 blue, 1 green, 2 red
    };

    // The region reaches 50 px beyond the plot, so component (x, y) is phosphor ((x + 30) / 2, (y + 30) / 2).
    const Case cases[] = {
        {"a new path", lineAt (120.0f), juce::Colours::red, {65, 75}, 2},
        {"a new colour", lineAt (30.0f), juce::Colours::blue, {65, 30}, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.change);
        VisualizerStyle style;
        style.traceThickness = 2.0f;
        style.glowSpread = 24.0f;
        style.glowSpreadScale = 1.0f;
        style.glowIntensity = 0.716f;
        style.traceColour = juce::Colours::red;
        GlowLayer layer;
        juce::Image target (juce::Image::ARGB, 200, 150, true, juce::SoftwareImageType());
        juce::Graphics g (target);

        const auto drawFrame = [&] (const juce::Path& path)
        {
            layer.refresh (style, GlowLayer::Trace::primary);
            drawGlow (layer, g, path, plot, false, juce::Time::getMillisecondCounterHiRes() + 1.0e6);
        };

        // Three frames of the same line settle the layer, and the checked pixel, where the next
        // trace falls, must still be dark.
        for (int i = 0; i < 3; ++i)
            drawFrame (lineAt (30.0f));

        const auto channelAt = [&]
        {
            // Reads the layer's phosphor image directly; the channel index follows the comment on
            // Case.
            const juce::Image::BitmapData pixels (layer.phosphor, juce::Image::BitmapData::readOnly);
            return pixels.getPixelPointer (c.phosphorPixel.x, c.phosphorPixel.y)[c.channel];
        };
        ASSERT_EQ (channelAt(), 0) << "nothing there before the change";

        // The changed path or colour must appear in the glow of the very next frame.
        style.traceColour = c.nextColour;
        drawFrame (c.next);
        EXPECT_GT (channelAt(), 0) << "the frame took in the changed trace";
    }
}

TEST (GlowLayer, RefreshRestartsTheCountdownOnlyForNewWidthsOrSpread)
{
    VisualizerStyle style;
    GlowLayer layer;
    layer.refresh (style, GlowLayer::Trace::secondary);
    // A fresh layer starts the full countdown and takes colour, thickness and alpha from the
    // secondary fields.
    EXPECT_EQ (layer.framesRemaining, GlowLayer::framesAfterChange);
    EXPECT_EQ (layer.colour, style.secondaryColour);
    EXPECT_EQ (layer.thickness, style.secondaryThickness);
    EXPECT_EQ (layer.alphaFactor, style.secondaryAlpha);

    // With the countdown at 3, a colour or intensity change updates the colour but leaves the
    // count where it was.
    layer.framesRemaining = 3;
    style.secondaryColour = juce::Colours::green;
    style.glowIntensity = 0.2f;
    layer.refresh (style, GlowLayer::Trace::secondary);
    EXPECT_EQ (layer.framesRemaining, 3);
    EXPECT_EQ (layer.colour, juce::Colours::green);

    // Each of thickness, spread and spread scale, changed from a count of 3, restarts the full
    // countdown.
    for (auto change : {+[] (VisualizerStyle& s) { s.secondaryThickness = 3.0f; },
                        +[] (VisualizerStyle& s) { s.glowSpread = 12.0f; },
                        +[] (VisualizerStyle& s) { s.glowSpreadScale = 2.0f; }})
    {
        layer.framesRemaining = 3;
        change (style);
        layer.refresh (style, GlowLayer::Trace::secondary);
        EXPECT_EQ (layer.framesRemaining, GlowLayer::framesAfterChange);
    }
}

TEST (GlowReport, WritesTheAveragesEvery120Frames)
{
    std::ostringstream out;
    GlowReport report (out);
    // One frame's phase times total 2.0 ms, so each percentage is its time over 2; for example,
    // 0.1 gives 5%.
    const auto frame = [&]
    {
        report.add (GlowReport::decay, 0.1);
        report.add (GlowReport::traceRender, 0.5);
        report.add (GlowReport::accumulate, 0.05);
        report.add (GlowReport::blur, 0.25);
        report.add (GlowReport::composite, 1.1);
        report.frameCompleted();
    };

    // 119 frames write nothing, and the 120th writes the averages and clears the count and totals,
    // as the last two checks show.
    for (int i = 0; i < 119; ++i)
        frame();
    EXPECT_TRUE (out.str().empty());

    frame();
    EXPECT_EQ (out.str(), "=== Glow paint phase breakdown (avg/frame over 120 frames) ===\n"
                          "    0.100 ms    5.0%  decay\n"
                          "    0.500 ms   25.0%  trace render\n"
                          "    0.050 ms    2.5%  accumulate\n"
                          "    0.250 ms   12.5%  stackblur (phosphor)\n"
                          "    1.100 ms   55.0%  composite phosphor\n"
                          "    0.000 ms    0.0%  stackblur (tail)\n"
                          "    0.000 ms    0.0%  composite tail\n"
                          "    0.000 ms    0.0%  inner bloom (12-pass)\n"
                          "  ------- total 2.000 ms/frame\n");
    EXPECT_EQ (report.framesCounted(), 0);
    EXPECT_EQ (report.total (GlowReport::composite), 0.0);
}

TEST (GlowReport, NothingMeasuredGivesZeroPercentages)
{
    std::ostringstream out;
    GlowReport report (out);
    // With no time added, a full report still prints zero times and 0.0% shares.
    for (int frame = 0; frame < GlowReport::framesPerReport; ++frame)
        report.frameCompleted();

    EXPECT_NE (out.str().find ("    0.000 ms    0.0%  decay\n"), std::string::npos);
    EXPECT_NE (out.str().find ("  ------- total 0.000 ms/frame\n"), std::string::npos);
}

namespace
{
/** Leaves the shared degraded default as it found it. */
class PaintBudgetTest : public testing::Test
{
protected:
    // The shared default is static, so it is reset before and after each test to keep one test's
    // degraded state from reaching the next.
    void SetUp() override { PaintBudget::setSharedDefault (false); }
    void TearDown() override { PaintBudget::setSharedDefault (false); }
};
} // namespace

TEST_F (PaintBudgetTest, FiveSlowFramesDegradeAndAHundredAndTwentyFastOnesRecover)
{
    PaintBudget budget;

    for (int frame = 1; frame <= 4; ++frame)
    {
        // Four 40 ms frames leave the budget as it was. The fifth degrades it and sets the shared
        // default, so budgets made afterwards start degraded.
        budget.frameFinished (40.0);
        EXPECT_FALSE (budget.isDegraded()) << "slow frame " << frame;
    }
    budget.frameFinished (40.0);
    ASSERT_TRUE (budget.isDegraded());
    EXPECT_TRUE (PaintBudget::sharedDefault());
    EXPECT_TRUE (PaintBudget().isDegraded()); // a plot opened now starts degraded

    // Instant frames bring the average down; from the first one below 3.5 ms it takes 120 in a row.
    int fast = 0;
    // Counts frames whose average is already below the fast threshold and stops at 119, to see
    // that degradation still holds. The 120th frame then recovers, and the cap of 1000 turns a
    // budget that never speeds up into a failure.
    for (int frame = 0; frame < 1000 && fast < 119; ++frame)
    {
        budget.frameFinished (0.0);
        fast += budget.averageMs() < PaintBudget::fastAverageMs ? 1 : 0;
        ASSERT_TRUE (budget.isDegraded());
    }
    ASSERT_EQ (fast, 119);
    budget.frameFinished (0.0);
    EXPECT_FALSE (budget.isDegraded());
    EXPECT_FALSE (PaintBudget::sharedDefault());
    EXPECT_FALSE (PaintBudget().isDegraded());
}

TEST_F (PaintBudgetTest, InterruptedRunsStartOverAndStallsAreIgnored)
{
    PaintBudget budget;

    // A stall of 100 ms or more says nothing about the plot.
    for (int frame = 0; frame < 20; ++frame)
        budget.frameFinished (250.0);
    EXPECT_FALSE (budget.isDegraded());
    // Stalls leave the average untouched at 0.
    EXPECT_EQ (budget.averageMs(), 0.0);

    // Four slow frames (the average of 7 ms frames passes 6 ms at the ninth), then one that brings the
    // average back below 6 ms: the count starts again.
    for (int frame = 0; frame < 12; ++frame)
        budget.frameFinished (7.0);
    budget.frameFinished (0.0);
    for (int frame = 0; frame < 4; ++frame)
        budget.frameFinished (40.0);
    EXPECT_FALSE (budget.isDegraded());
    budget.frameFinished (40.0);
    EXPECT_TRUE (budget.isDegraded());

    // Degraded, a frame with an average between 3.5 and 6 ms restarts the count of fast ones.
    PaintBudget steady;
    ASSERT_TRUE (steady.isDegraded());
    for (int frame = 0; frame < 200; ++frame)
        steady.frameFinished (frame % 100 == 50 ? 20.0 : 1.0);
    EXPECT_TRUE (steady.isDegraded());
}

TEST (GlowResample, TapsMixNeighboursAndRepeatTheEdges)
{
    std::vector<ResampleTap> taps;
    // 7 taps from -0.75 in steps of 0.5 over 3 source pixels, with centres at whole positions.
    // 0.25 lies a quarter of the way from pixel 0 to 1, so its weight is 0.25 * 256 = 64, and
    // positions below 0 or above 2 repeat the edge pixel.
    computeResampleTaps (taps, 7, -0.75, 0.5, 3);

    const ResampleTap expected[] = {
        {0, 0, 0},   // -0.75, before the first pixel centre: the edge repeats
        {0, 0, 0},   // -0.25
        {0, 1, 64},  // 0.25
        {0, 1, 192}, // 0.75
        {1, 2, 64},  // 1.25
        {1, 2, 192}, // 1.75
        {2, 2, 0},   // 2.25, past the last pixel centre
    };

    ASSERT_EQ (taps.size(), std::size (expected));
    for (size_t i = 0; i < taps.size(); ++i)
    {
        EXPECT_EQ (taps[i].first, expected[i].first) << i;
        EXPECT_EQ (taps[i].second, expected[i].second) << i;
        // When both taps are one pixel the weight has no effect, so it is not checked.
        if (taps[i].first != taps[i].second)
        {
            EXPECT_EQ (taps[i].weight, expected[i].weight) << i;
        }
    }

    // A start far past the end must clamp to the last pixel, 3 for a width of 4.
    computeResampleTaps (taps, 3, 1.0e9, 1.0, 4);
    EXPECT_EQ (taps.back().first, 3);
    EXPECT_EQ (taps.back().second, 3);
}

TEST (GlowResample, VectorFormEqualsThePlainLoopBitForBit)
{
    std::mt19937 random (99);

    struct Case
    {
        int sourceWidth, sourceHeight, width, height;
        double startX, stepX, startY, stepY;
    };

    const Case cases[] = {
        {386, 285, 700, 482, 17.75, 0.5, 21.75, 0.5},      // the default plot
        {380, 279, 700, 482, 14.6, 0.5013, 18.1, 0.4989},  // the secondary layer, not quite 2x
        {386, 285, 1400, 964, 17.875, 0.25, 21.875, 0.25}, // a display at twice the scale
        {7, 5, 13, 11, -1.3, 0.61, -0.4, 0.5},             // edges on all sides
        {1, 1, 3, 2, -0.5, 0.5, 0.0, 0.5},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message()
                      << c.sourceWidth << " x " << c.sourceHeight << " to " << c.width << " x " << c.height);
        // The source has row padding and the destinations have none.
        TestImage source (c.sourceWidth, c.sourceHeight, 8);
        source.randomise (random);
        TestImage fast (c.width, c.height), plain (c.width, c.height);

        ResampleBuffers buffers;
        // The taps are computed once and the reference reads the same ones, so only the pixel
        // loops are compared.
        buffers.setColumns (c.width, c.startX, c.stepX, c.sourceWidth);
        buffers.setRows (c.height, c.startY, c.stepY, c.sourceHeight);

        // The whole destination, then a run of tiles inside it.
        const PixelArea areas[] = {{0, 0, c.width, c.height},
                                   {c.width / 3, c.height / 4, c.width / 2, c.height / 3}};
        // The second area is a tile inside the destination; outside it both forms must leave the
        // zeros alike.
        for (const auto& area : areas)
        {
            fast.fill (0);
            plain.fill (0);
            resamplePixels (source.rows(), fast.rows(), buffers, area);
            reference::resamplePixels (source.rows(), plain.rows(), buffers.columns, buffers.rows, area);
            EXPECT_EQ (fast.pixels(), plain.pixels());
        }
    }
}

TEST (GlowResample, OccupancyFindsTheLitCells)
{
    TestImage image (40, 20);
    // Ranges are inclusive pixel coordinates. The lit pixel at (33, 17) is found by ranges that
    // cover it and missed by those stopping at column 31 or row 15.
    OccupancyMap map;
    map.build (image.rows());
    EXPECT_FALSE (map.anyIn (0, 0, 39, 19));

    image.at (33, 17, 0) = 1;
    map.build (image.rows());
    EXPECT_TRUE (map.anyIn (0, 0, 39, 19));
    EXPECT_TRUE (map.anyIn (32, 16, 35, 19));
    EXPECT_FALSE (map.anyIn (0, 0, 31, 19));
    EXPECT_FALSE (map.anyIn (32, 0, 39, 15));
    EXPECT_TRUE (map.anyIn (-50, -50, 500, 500)) << "ranges beyond the image are clamped";
}
