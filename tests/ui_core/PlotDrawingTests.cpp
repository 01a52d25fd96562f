/*
 * Tests plot layout and drawing. computePlotBounds derives an outer rectangle from the side
 * margins and a plot rectangle inset by the corner radius. mapToPlot turns -1 to 1 values into
 * pixels, with +1 at the top. The visualizer style is built from theme tokens and settings, and
 * its equality is checked field by field. Grid lines, background, edge-fade and vignette overlays
 * are checked on raster pixels. The scope path is decimated to about four points per pixel.
 * Transfer paths are drawn as segments or dots, and simplifyForStroke is checked against
 * tolerances, endpoints and turning points.
 */
#include "ThemeFixture.h"
#include "VisualizerTestSupport.h"
#include "WidgetTestSupport.h"
#include "ui_core/tokens/DesignTokens.h"
#include "ui_core/tokens/ThemeSettings.h"
#include "ui_core/tokens/ToneRamps.h"
#include "ui_core/visualizer/PlotBackground.h"
#include "ui_core/visualizer/PlotOverlays.h"
#include "ui_core/visualizer/PlotData.h"
#include "ui_core/visualizer/PlotGeometry.h"
#include "ui_core/visualizer/TracePaths.h"

#include <gtest/gtest.h>

using namespace ui_core;
using namespace visualizer_test;

namespace
{
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The plot rectangle that computePlotBounds gives for a 700 x 482 component with the default
// style.
const juce::Rectangle<float> defaultPlot{14.0f, 6.0f, 672.0f, 470.0f};

/** The background layer alone, drawn over transparency with a transparent fill so the grid's alphas show. */
juce::Image gridImage (float strength, int width = 700, int height = 482)
{
    auto style = makeVisualizerStyle();
    style.background = juce::Colours::transparentBlack;
    style.gridMinorColour = style.gridMajorColour = style.gridCentreColour = juce::Colours::white;

    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    drawPlotBackground (g, style, computePlotBounds (style, (float) width, (float) height), 0.1, strength);
    return image;
}
} // namespace

// The outer rectangle is the component minus 8 pixels at left and right (700 becomes 684). The
// plot is inset by the corner radius, capped at half the outer rectangle's smaller side: for 4 x
// 10 the inset is 2, giving {10, 2, 0, 6}. A radius of zero or below leaves the plot equal to the
// outer rectangle, and widths too small for the margins collapse to zero.
TEST (PlotBounds, MarginsAndCornerRadiusPlaceThePlot)
{
    struct Case
    {
        float width, height, cornerRadius;
        juce::Rectangle<float> outer, plot;
    };

    const Case cases[] = {
        {700, 482, 6, {8, 0, 684, 482}, {14, 6, 672, 470}},
        {300, 200, 6, {8, 0, 284, 200}, {14, 6, 272, 188}},
        {20, 10, 6, {8, 0, 4, 10}, {10, 2, 0, 6}}, // the inset is at most half the smaller side
        {300, 200, 0, {8, 0, 284, 200}, {8, 0, 284, 200}},
        {300, 200, -3, {8, 0, 284, 200}, {8, 0, 284, 200}},
        {0, 0, 6, {8, 0, 0, 0}, {8, 0, 0, 0}},
        {10, 0, 6, {8, 0, 0, 0}, {8, 0, 0, 0}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height << ", radius " << c.cornerRadius);
        auto style = makeVisualizerStyle();
        style.cornerRadius = c.cornerRadius;
        const auto bounds = computePlotBounds (style, c.width, c.height);
        EXPECT_EQ (bounds.outer, c.outer);
        EXPECT_EQ (bounds.plot, c.plot);
    }
}

// x maps to 14 + (x + 1) / 2 × 672 and y to 6 + (1 - y) / 2 × 470, so (2, -2) lands at (1022,
// 711), outside the plot.
TEST (PlotBounds, TransferPointsMapWithPlusOneAtTheTop)
{
    EXPECT_EQ (mapToPlot (defaultPlot, -1.0, -1.0), (juce::Point<double> (14.0, 476.0)));
    EXPECT_EQ (mapToPlot (defaultPlot, 1.0, 1.0), (juce::Point<double> (686.0, 6.0)));
    EXPECT_EQ (mapToPlot (defaultPlot, 0.0, 0.0), (juce::Point<double> (350.0, 241.0)));
    EXPECT_EQ (mapToPlot (defaultPlot, 2.0, -2.0), (juce::Point<double> (1022.0, 711.0))); // not clamped
}

using EditorStyle = DefaultTheme;

TEST (PlotGeometry, OpacitiesBecomeAlphaBytesRoundedHalfUp)
{
    struct Case
    {
        float alpha;
        int byte;
    };

    // 0.7f * 255 is 178.49999... exactly, just below the half: 178, not the 179 a float product gives.
    const Case cases[] = {{0.7f, 178}, {0.5f, 128}, {0.4f, 102},
                          {0.2f, 51},  {0.0f, 0},   {-0.5f, 0},
                          {1.0f, 255}, {2.0f, 255}, {std::numeric_limits<float>::quiet_NaN(), 0}};

    for (const auto& c : cases)
        EXPECT_EQ ((int) alphaByte (c.alpha), c.byte) << c.alpha;
}

// Per the expectations here, the fifth and sixth arguments to set drive glowEnabled and
// glowIntensity, while the trace colour stays on primary tone 6.
TEST_F (EditorStyle, FilledFromTheTokensAndTheThemesGlow)
{
    const auto style = makeVisualizerStyle();
    EXPECT_EQ (style.background, palette().backgroundDeep);
    EXPECT_EQ (style.traceColour, primaryTone (6));
    EXPECT_EQ (style.coreColour, primaryTone (10));
    EXPECT_EQ (style.secondaryColour, secondaryTone (7));
    EXPECT_EQ (style.secondaryCoreColour, secondaryTone (10));
    EXPECT_EQ (style.gridMinorColour, neutralTone (4));
    EXPECT_EQ (style.gridBorderAlpha, 0.0f);
    EXPECT_EQ (style.edgeFadeColour, palette().background);
    EXPECT_EQ (style.marginLeft, 8.0f);
    EXPECT_EQ (style.vignetteWidth, 8.0f);
    EXPECT_TRUE (style.glowEnabled);
    EXPECT_EQ (style.glowIntensity, 0.716f);
    EXPECT_EQ (style.background, juce::Colour (0xff121111));
    EXPECT_EQ (style.traceColour, juce::Colour (0xffe66057));

    ThemeSettings::get().set (0.5f, 0.2f, 1.0f, 1.0f, false, 0.4f);
    const auto changed = makeVisualizerStyle();
    EXPECT_FALSE (changed.glowEnabled);
    EXPECT_EQ (changed.glowIntensity, 0.4f);
    EXPECT_EQ (changed.traceColour, primaryTone (6));
    EXPECT_NE (changed, style);
}

// Each lambda changes exactly one field, and every one of them must make the style compare
// unequal.
TEST_F (EditorStyle, EqualityLooksAtEveryField)
{
    const auto base = makeVisualizerStyle();
    EXPECT_EQ (base, makeVisualizerStyle());

    const std::function<void (VisualizerStyle&)> changes[] = {
        [] (VisualizerStyle& s) { s.background = s.background.withAlpha ((juce::uint8) 254); },
        [] (VisualizerStyle& s) { s.traceThickness = 2.5f; },
        [] (VisualizerStyle& s) { s.glowEnabled = false; },
        [] (VisualizerStyle& s) { s.glowSpread = 23.0f; },
        [] (VisualizerStyle& s) { s.secondaryAlpha = 0.69f; },
        [] (VisualizerStyle& s) { s.marginBottom = 1.0f; },
        [] (VisualizerStyle& s) { s.gridMajorEvery = 3; },
        [] (VisualizerStyle& s) { s.gridBorderThickness = 2.0f; },
        [] (VisualizerStyle& s) { s.edgeFadeEnabled = false; },
        [] (VisualizerStyle& s) { s.vignetteAlpha = 0.4f; },
    };

    for (const auto& change : changes)
    {
        auto changed = base;
        change (changed);
        EXPECT_NE (changed, base);
    }
}

// With a spacing of 0.1 there are lines at 0.1 to 0.9: the centre at 0.5, major lines on every
// other step out from it, and minor lines between. Strength 1 gives 0.15, 0.1 and 0.05 × 255,
// which round half up to 38, 26 and 13. Strength 6 gives 0.9, 0.6 and 0.3 × 255, which round to
// 230, 153 and 77.
TEST_F (EditorStyle, GridHasNineLinesPerAxisInThreeClasses)
{
    struct Case
    {
        float strength;
        juce::uint8 centre, major, minor;
    };

    // 0.15 / 0.1 / 0.05 times 1, 3 and 6, capped at 1, as rounded alpha bytes.
    const Case cases[] = {{1.0f, 38, 26, 13}, {3.0f, 115, 77, 38}, {6.0f, 230, 153, 77}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "strength " << c.strength);
        const auto lines = gridLines (makeVisualizerStyle(), 0.1, c.strength);
        ASSERT_EQ (lines.size(), 9u);

        const juce::uint8 expected[] = {c.major, c.minor, c.major, c.minor, c.centre,
                                        c.minor, c.major, c.minor, c.major};
        for (size_t i = 0; i < lines.size(); ++i)
        {
            EXPECT_NEAR (lines[i].position, 0.1 * (double) (i + 1), 1.0e-9);
            EXPECT_EQ (lines[i].colour.getAlpha(), expected[i]) << "line " << i;
            EXPECT_EQ (lines[i].colour.withAlpha (1.0f), neutralTone (4));
        }
    }
}

// A spacing of zero, below zero or NaN gives no lines. A spacing of 0.001 is capped at 100 lines,
// and 0.5 leaves only the centre line. With gridMajorEvery at 0, no line carries the major alpha
// of 26.
TEST_F (EditorStyle, GridSpacingEdgeCases)
{
    auto style = makeVisualizerStyle();
    EXPECT_TRUE (gridLines (style, 0.0, 1.0f).empty());
    EXPECT_TRUE (gridLines (style, -0.1, 1.0f).empty());
    EXPECT_TRUE (gridLines (style, notANumber, 1.0f).empty());
    EXPECT_EQ (gridLines (style, 0.001, 1.0f).size(), 100u); // capped
    EXPECT_EQ (gridLines (style, 0.5, 1.0f).size(), 1u);     // the centre line alone

    style.gridMajorEvery = 0; // no major lines
    const auto lines = gridLines (style, 0.1, 1.0f);
    EXPECT_EQ (std::count_if (lines.begin(), lines.end(),
                              [] (const GridLine& l) { return l.colour.getAlpha() == 26; }),
               0);
}

// Positions are truncated, not rounded. The first column is 14 + 0.1 × 672 = 81.2, drawn at 81,
// and the first row is 476 - 0.1 × 470 = 429. Each line is one pixel wide. The faint strength's
// alphas match those of strength 1.
TEST_F (EditorStyle, GridLinesAreOnePixelAtTruncatedPositions)
{
    const int columns[] = {81, 148, 215, 282, 350, 417, 484, 551, 618};
    const int rows[] = {429, 382, 335, 288, 241, 194, 147, 100, 53};
    const juce::uint8 alphas[] = {26, 13, 26, 13, 38, 13, 26, 13, 26};

    const auto image = gridImage (gridStrength::faint);

    for (size_t i = 0; i < 9; ++i)
    {
        SCOPED_TRACE (testing::Message() << "line " << i);
        EXPECT_EQ (image.getPixelAt (columns[i], 20).getAlpha(), alphas[i]);
        EXPECT_EQ (image.getPixelAt (columns[i] + 1, 20).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (columns[i] - 1, 20).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (30, rows[i]).getAlpha(), alphas[8 - i]);
        EXPECT_EQ (image.getPixelAt (30, rows[i] + 1).getAlpha(), 0);
    }

    // Lines reach the outer rectangle's edges, not beyond; the rounded corners clip them.
    EXPECT_EQ (image.getPixelAt (350, 0).getAlpha(), 38);
    EXPECT_EQ (image.getPixelAt (350, 481).getAlpha(), 38);
    EXPECT_EQ (image.getPixelAt (8, 241).getAlpha(), 38);
    EXPECT_EQ (image.getPixelAt (7, 241).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (692, 241).getAlpha(), 0);

    const auto strong = gridImage (gridStrength::strong);
    EXPECT_EQ (strong.getPixelAt (81, 20).getAlpha(), 153);
    EXPECT_EQ (strong.getPixelAt (350, 20).getAlpha(), 230);
    EXPECT_EQ (strong.getPixelAt (148, 20).getAlpha(), 77);
}

// The background colour fills the rounded outer rectangle only: the 8-pixel side margins and the
// corner at (8, 0) stay transparent.
TEST_F (EditorStyle, BackgroundFillsTheRoundedOuterRectangle)
{
    const auto style = makeVisualizerStyle();
    juce::Image image (juce::Image::ARGB, 200, 100, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    drawPlotBackground (g, style, computePlotBounds (style, 200, 100), 0.1, 1.0f);

    EXPECT_EQ (image.getPixelAt (40, 30), style.background);
    EXPECT_EQ (image.getPixelAt (3, 50).getAlpha(), 0);   // the margin stays clear
    EXPECT_EQ (image.getPixelAt (8, 0).getAlpha(), 0);    // rounded corner
    EXPECT_EQ (image.getPixelAt (196, 50).getAlpha(), 0); // right margin
}

// In a 200 x 100 component the outer rectangle runs from x = 8 to 192. The side bands fill the
// 8-pixel margins, and the vignette spans 8 pixels inward from the outer edge, so x = 16 and
// beyond are clear.
TEST_F (EditorStyle, OverlaysFadeTheEdgesAndTheRim)
{
    const auto style = makeVisualizerStyle();
    juce::Image image (juce::Image::ARGB, 200, 100, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    const auto bounds = computePlotBounds (style, 200, 100);
    drawPlotOverlays (g, style, bounds, {0, 0, 200, 100});

    // The side bands run from opaque at the component's edge to clear at the outer rectangle.
    EXPECT_GE (image.getPixelAt (0, 50).getAlpha(), 235);
    EXPECT_LE (image.getPixelAt (7, 50).getAlpha(), 30);
    EXPECT_GE (image.getPixelAt (199, 50).getAlpha(), 235);
    EXPECT_TRUE (widget_test::sameColour (image.getPixelAt (0, 50).withAlpha (1.0f), style.edgeFadeColour));

    // The vignette: the outermost ring at about half the vignette alpha, fading to nothing inwards.
    const auto rim = image.getPixelAt (8, 50);
    EXPECT_NEAR (rim.getAlpha(), 126, 2);
    EXPECT_TRUE (widget_test::sameColour (rim.withAlpha (1.0f), style.background));
    EXPECT_LT (image.getPixelAt (14, 50).getAlpha(), image.getPixelAt (10, 50).getAlpha());
    EXPECT_EQ (image.getPixelAt (16, 50).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (100, 50).getAlpha(), 0);

    // The cached overlay is never composited inside the area the overlays leave clear.
    const auto clear = overlayFreeArea (style, bounds);
    EXPECT_FALSE (clear.isEmpty());
    for (int y = clear.getY(); y < clear.getBottom(); y += 3)
        for (int x = clear.getX(); x < clear.getRight(); x += 3)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}

// With both side margins at zero and the vignette off, hasPlotOverlays still reports true, but the
// drawn overlay leaves no visible pixel.
TEST_F (EditorStyle, NoEdgeFadeWhenThePlotFillsTheComponent)
{
    auto style = makeVisualizerStyle();
    style.marginLeft = style.marginRight = 0.0f;
    style.vignetteEnabled = false;
    EXPECT_TRUE (hasPlotOverlays (style));

    juce::Image image (juce::Image::ARGB, 60, 40, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    drawPlotOverlays (g, style, computePlotBounds (style, 60, 40), {0, 0, 60, 40});
    EXPECT_EQ (countVisiblePixels (image), 0);
}

// The expected steps match max(1, floor(samples / (4 × width))): 8192 / 2688 gives 3 and 8192 /
// 400 gives 20. Decimated indices 0, 3, ..., 8190 make 2731 points, and the last sample 8191 is
// added, giving 2732. When the last index already falls on the step, as with 0, 4, 8 for 9
// samples, nothing is added. A single sample gives no path.
TEST (ScopePath, AboutFourPointsPerPixelAndTheLastSample)
{
    struct Case
    {
        int samples;
        float plotWidth;
        int step, points;
    };

    const Case cases[] = {
        {8192, 672.0f, 3, 2731 + 1}, // 0, 3, ..., 8190 and the final sample
        {4096, 672.0f, 1, 4096},
        {2048, 672.0f, 1, 2048}, // every sample
        {500, 672.0f, 1, 500},
        {8192, 100.0f, 20, 410 + 1},
        {9, 0.0f, 4, 3}, // 0, 4, 8: ends on the last
        {2, 672.0f, 1, 2},
        {1, 672.0f, 1, 0},
        {0, 672.0f, 1, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.samples << " samples over " << c.plotWidth << " px");
        EXPECT_EQ (scopeDecimationStep (c.samples, c.plotWidth), c.step);

        juce::Path path;
        buildScopePath (path, sineTrace (c.samples, 2.0), {14.0f, 6.0f, c.plotWidth, 470.0f});
        EXPECT_EQ (countPathPoints (path), c.points);
        EXPECT_EQ (countSubPaths (path), c.points > 0 ? 1 : 0);
    }
}

// Six samples spread from x = 14 to 686. Values of +1 and -1 land on the plot's top (6) and bottom
// (476), and ±5 clamp to those edges.
TEST (ScopePath, RunsAcrossThePlotWithPlusOneAtTheTop)
{
    juce::Path path;
    buildScopePath (path, {0.0f, 1.0f, -1.0f, 5.0f, -5.0f, 0.0f}, defaultPlot);

    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator it (path); it.next();)
        points.push_back ({it.x1, it.y1});

    ASSERT_EQ (points.size(), 6u);
    EXPECT_EQ (points[0], (juce::Point<float> (14.0f, 241.0f)));
    EXPECT_EQ (points[1].y, 6.0f);
    EXPECT_EQ (points[2].y, 476.0f);
    EXPECT_EQ (points[3].y, 6.0f); // clamped
    EXPECT_EQ (points[4].y, 476.0f);
    EXPECT_EQ (points[5], (juce::Point<float> (686.0f, 241.0f)));
}

// Only the two NaNs are dropped: three points remain, the infinite sample among them. The bounds
// stay finite with their top-left inside the plot.
TEST (ScopePath, NaNSamplesAreLeftOut)
{
    juce::Path path;
    const auto fnan = std::numeric_limits<float>::quiet_NaN();
    buildScopePath (path, {fnan, 0.5f, fnan, 0.25f, std::numeric_limits<float>::infinity()}, defaultPlot);

    EXPECT_EQ (countPathPoints (path), 3);
    EXPECT_TRUE (path.getBounds().isFinite());
    EXPECT_TRUE (defaultPlot.contains (path.getBounds().getTopLeft()));
}

// In segment mode all points form one sub-path. In scatter mode each point is its own two-point
// sub-path, and the expected width is the points' span plus 0.01 pixels.
TEST (TransferPath, SegmentsOneLineScatterOneDotPerPoint)
{
    juce::Path path;
    buildTransferPath (path, diagonal (50), defaultPlot, false);
    EXPECT_EQ (countSubPaths (path), 1);
    EXPECT_EQ (countPathPoints (path), 50);

    buildTransferPath (path, diagonal (50), defaultPlot, true);
    EXPECT_EQ (countSubPaths (path), 50);
    EXPECT_EQ (countPathPoints (path), 100);
    EXPECT_NEAR (path.getBounds().getWidth(), 0.9f * 672.0f + 0.01f, 0.01f);
}

// Only (-0.5, -0.5), (0, 0) and (0.5, 0.5) are finite, so scatter mode gives three dots. Segment
// mode skips the bad points without breaking its single sub-path. The top-left is (14 + 0.25 ×
// 672, 6 + 0.75 × 470 - 235) = (182, 123.5).
TEST (TransferPath, BadPointsAreLeftOutWithoutPoisoningThePath)
{
    const TransferPoints points{{notANumber, 0.0},       {-0.5, -0.5}, {0.0, infinity}, {0.0, 0.0},
                                {-infinity, notANumber}, {0.5, 0.5}};

    for (const bool scatter : {false, true})
    {
        SCOPED_TRACE (scatter ? "scatter" : "segments");
        juce::Path path;
        buildTransferPath (path, points, defaultPlot, scatter);
        EXPECT_EQ (countSubPaths (path), scatter ? 3 : 1);
        EXPECT_TRUE (path.getBounds().isFinite());
        EXPECT_NEAR (path.getBounds().getX(), 182.0f, 0.01f);
        EXPECT_NEAR (path.getBounds().getY(), 123.5f, 0.01f);
    }
}

// No points, or a single point, gives an empty path.
TEST (TransferPath, TooFewOrAbsurdPoints)
{
    juce::Path path;
    buildTransferPath (path, {}, defaultPlot, false);
    EXPECT_TRUE (path.isEmpty());
    buildTransferPath (path, {{0.0, 0.0}}, defaultPlot, true);
    EXPECT_TRUE (path.isEmpty());

    // Far-out values stay far outside the plot but within what the rasteriser can take.
    buildTransferPath (path, {{-1.0, 0.0}, {1.0e300, -1.0e300}}, defaultPlot, false);
    EXPECT_EQ (countPathPoints (path), 2);
    EXPECT_TRUE (path.getBounds().isFinite());
    EXPECT_LT (path.getBounds().getRight(), 1.0e6f);
}

namespace
{
/** The distance of a point from the nearest segment of a path's polyline. */
float distanceFromPolyline (juce::Point<float> p, const juce::Path& path)
{
    auto nearest = std::numeric_limits<float>::max();
    juce::Point<float> previous, unused;

    for (juce::Path::Iterator it (path); it.next();)
    {
        const juce::Point<float> here (it.x1, it.y1);
        if (it.elementType == juce::Path::Iterator::lineTo)
            nearest = std::min (nearest, juce::Line<float> (previous, here).getDistanceFromPoint (p, unused));
        else
            nearest = std::min (nearest, p.getDistanceFrom (here));
        previous = here;
    }

    return nearest;
}

std::vector<juce::Point<float>> pathPoints (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator it (path); it.next();)
        points.push_back ({it.x1, it.y1});
    return points;
}
} // namespace

// For each path, the simplified version must stay within the point budget and keep at least 2
// points. Every original point must lie within the tolerance of it, with 1% slack, and its first
// and last points must be unchanged.
TEST (StrokeSimplification, LeftOutPointsStayWithinTheTolerance)
{
    struct Case
    {
        const char* what;
        juce::Path path;
        float tolerance;
        int atMost;
    };

    juce::Path frozen, live, scope;
    buildTransferPath (frozen, buildFrozenTransferPoints (sineTrace (16384, 0.25), -1.0, 1.0), defaultPlot,
                       false);

    // The x values swing back and forth, so consecutive points retrace the tanh curve;
    // simplification must not cut across those reversals.
    TransferPoints backAndForth; // a sine through tanh: the trace runs along the curve and back
    for (int i = 0; i < 2048; ++i)
    {
        const auto x = std::sin (2.0 * juce::MathConstants<double>::pi * i / 480.0 + 0.1);
        backAndForth.push_back ({x, std::tanh (3.0 * x)});
    }
    buildTransferPath (live, backAndForth, defaultPlot, false);
    buildScopePath (scope, sineTrace (8192, 17.0), defaultPlot);

    const Case cases[] = {
        {"frozen curve", frozen, 0.25f, 1500},
        {"live points", live, 0.25f, 1200},
        {"scope", scope, 0.25f, 1200},
        {"scope at half scale", scope, 0.5f, 900},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::Path simplified;
        simplifyForStroke (c.path, simplified, c.tolerance, c.tolerance);

        const auto kept = countPathPoints (simplified);
        EXPECT_LE (kept, c.atMost);
        EXPECT_GE (kept, 2);

        auto worst = 0.0f;
        for (const auto& p : pathPoints (c.path))
            worst = std::max (worst, distanceFromPolyline (p, simplified));
        EXPECT_LE (worst, c.tolerance * 1.01f);

        const auto original = pathPoints (c.path), result = pathPoints (simplified);
        EXPECT_EQ (result.front(), original.front());
        EXPECT_EQ (result.back(), original.back());
    }
}

// The path reverses at x = 10 and stops at 5. The simplified path must still reach 10 and end on
// (5, 0), not shortcut the turn away.
TEST (StrokeSimplification, TurningBackKeepsTheFarthestPoint)
{
    juce::Path path; // out along a line and part of the way back
    path.startNewSubPath (0.0f, 0.0f);
    for (int i = 1; i <= 100; ++i)
        path.lineTo ((float) i * 0.1f, 0.0f);
    for (int i = 99; i >= 50; --i)
        path.lineTo ((float) i * 0.1f, 0.0f);

    juce::Path simplified;
    simplifyForStroke (path, simplified, 0.25f, 0.25f);
    EXPECT_NEAR (simplified.getBounds().getRight(), 10.0f, 0.25f);
    EXPECT_EQ (pathPoints (simplified).back(), (juce::Point<float> (5.0f, 0.0f)));
}

TEST (StrokeSimplification, DotsCloserThanTheirToleranceAreDrawnOnce)
{
    TransferPoints points;
    for (int i = 0; i < 100; ++i)
        points.push_back ({-0.5 + 0.00001 * i, 0.0}); // a hundred dots within a third of a pixel
    points.push_back ({0.5, 0.0});

    juce::Path dots, simplified;
    buildTransferPath (dots, points, defaultPlot, true);
    simplifyForStroke (dots, simplified, 0.25f, 0.5f);
    EXPECT_EQ (countSubPaths (simplified), 2);
    EXPECT_NEAR (simplified.getBounds().getWidth(), 336.01f, 0.01f);

    juce::Path curve; // curves are copied as they are
    curve.startNewSubPath (0.0f, 0.0f);
    curve.quadraticTo (5.0f, 5.0f, 10.0f, 0.0f);
    simplifyForStroke (curve, simplified, 0.25f, 0.25f);
    EXPECT_EQ (simplified, curve);
}
