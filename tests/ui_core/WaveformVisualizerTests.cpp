/*
 * Tests WaveformVisualizer without a message loop. The Visualizer fixture builds a 160 x 120 plot
 * with the editor's style, and each test feeds it transfer points or time traces. It paints frames
 * into images with paintFrame and plays the vertical blank by hand through consumePaintRequest, so
 * the test decides when a pending paint is served. Glow behaviour is read from the primary and
 * secondary GlowLayer (countdown, resting flag, phosphor image), and cache reuse from render
 * counts. Some tests call drawGlow, drawPlotBackground, drawPlotOverlays and the path helpers
 * directly, to compare their output with the component's own frames.
 */
#include "ThemeFixture.h"
#include "VisualizerTestSupport.h"
#include "WidgetTestSupport.h"
#include "ui_core/visualizer/GlowReport.h"
#include "ui_core/visualizer/PlotBackground.h"
#include "ui_core/visualizer/PlotOverlays.h"
#include "ui_core/visualizer/TracePaths.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace ui_core;
using namespace visualizer_test;

namespace
{
// Exact per-pixel comparison over a's size only; callers pass two frames of the same plot, so the
// sizes match.
int countDifferentPixels (const juce::Image& a, const juce::Image& b)
{
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return count;
}

/** A visualizer with the editor's style (glow on or off) at a small size, and the shared degraded default
    restored around each test. */
class Visualizer : public DefaultTheme
{
protected:
    // The shared degraded default is cleared before the plot is made, because a new plot starts in
    // the mode last reached; constructing it first would let an earlier test's degraded state leak
    // in.
    void SetUp() override
    {
        DefaultTheme::SetUp();
        PaintBudget::setSharedDefault (false);
        plot = std::make_unique<WaveformVisualizer>();
        plot->setStyle (makeVisualizerStyle());
        plot->setSize (160, 120);
    }

    // The plot goes first, then the shared default is reset, so a test that switched to degraded
    // leaves the next test at full glow.
    void TearDown() override
    {
        plot.reset();
        PaintBudget::setSharedDefault (false);
        DefaultTheme::TearDown();
    }

    // Goes through a copy of the current style, so only the glow flag differs; any style that
    // differs restarts the glow countdown and invalidates both caches.
    void setGlow (bool enabled)
    {
        auto style = plot->getStyle();
        style.glowEnabled = enabled;
        plot->setStyle (style);
    }

    /** Clears a pending paint request, as the next vertical blank would. */
    void consumePaintRequest() { plot->handleVerticalBlank (clock += 1000.0); }

    // Each call is one paint, which takes one step off the glow countdown: five calls leave
    // framesAfterChange - 5.
    juce::Image frame() { return paintFrame (*plot); }

    // The pixel data pointer serves as an identity: the same pointer means the phosphor image was
    // kept, and a different one means a new image was made.
    const juce::ImagePixelData* phosphorIdentity() const
    {
        return plot->getPrimaryGlow().phosphor.getPixelData();
    }

    std::unique_ptr<WaveformVisualizer> plot;
    // Advanced by 1000 ms per consumePaintRequest, far past the 16 ms coalescing window, so every
    // call serves whatever request is pending.
    double clock = 0.0;
};
} // namespace

// A default-constructed plot, not the fixture's, so that its defaults can be checked.
TEST_F (Visualizer, StartsEmptyInTheTransferPlot)
{
    WaveformVisualizer fresh;
    EXPECT_FALSE (fresh.isPointsMode());
    EXPECT_FALSE (fresh.isTimeMode());
    EXPECT_FALSE (fresh.isScatter());
    EXPECT_EQ (fresh.getGridStrength(), gridStrength::faint);
    EXPECT_FALSE (fresh.getBackgroundCache().isValid());
    EXPECT_FALSE (fresh.getOverlayCache().isValid());
    EXPECT_FALSE (fresh.isPaintPending());

    fresh.setSize (300, 200);
    // Worked from the margins: 300 - 2 * 14 = 272 wide and 200 - 2 * 6 = 188 high.
    EXPECT_EQ (fresh.getPlotBounds().plot, (juce::Rectangle<float> (14, 6, 272, 188)))
        << "the default style has the editor's margins";
}

TEST_F (Visualizer, AnIdenticalStyleChangesNothing)
{
    plot->setPoints (diagonal());
    for (int i = 0; i < 5; ++i)
        frame();
    // The pending request is served here, so a pending flag seen after the next setStyle can only
    // come from that setStyle.
    consumePaintRequest();
    const auto remaining = plot->getPrimaryGlow().framesRemaining;
    const auto renders = plot->getBackgroundCache().getRenderCount();
    ASSERT_EQ (remaining, GlowLayer::framesAfterChange - 5);

    plot->setStyle (makeVisualizerStyle());
    EXPECT_FALSE (plot->isPaintPending());
    EXPECT_EQ (plot->getPrimaryGlow().framesRemaining, remaining);
    EXPECT_TRUE (plot->getBackgroundCache().isValid());
    // A paint after the equal style must reuse the background image, which the unchanged render
    // count shows.
    frame();
    EXPECT_EQ (plot->getBackgroundCache().getRenderCount(), renders);

    auto thicker = makeVisualizerStyle();
    thicker.traceThickness = 3.0f;
    plot->setStyle (thicker);
    EXPECT_TRUE (plot->isPaintPending());
    // One differing field is enough to restart the full countdown and drop both caches.
    EXPECT_EQ (plot->getPrimaryGlow().framesRemaining, GlowLayer::framesAfterChange);
    EXPECT_FALSE (plot->getBackgroundCache().isValid());
    EXPECT_FALSE (plot->getOverlayCache().isValid());
}

TEST_F (Visualizer, DataSettersSwitchModesAndRestartTheGlow)
{
    plot->setPoints (diagonal());
    EXPECT_TRUE (plot->isPointsMode());
    EXPECT_FALSE (plot->isTimeMode());
    EXPECT_TRUE (plot->isPaintPending());
    EXPECT_EQ (plot->getSecondaryGlow().framesRemaining, GlowLayer::framesAfterChange);

    // Each setter is checked from a served state, so each pending flag belongs to that setter
    // alone.
    consumePaintRequest();
    plot->setTimeTraces (sineTrace (500, 2), sineTrace (500, 2, 0.4f));
    EXPECT_TRUE (plot->isTimeMode());
    EXPECT_TRUE (plot->isPointsMode()) << "the transfer-point mode is kept";
    EXPECT_TRUE (plot->isPaintPending());

    consumePaintRequest();
    plot->clearTimeTraces();
    EXPECT_FALSE (plot->isTimeMode());
    EXPECT_TRUE (plot->getTimeX().empty());
    EXPECT_TRUE (plot->isPaintPending());

    plot->setTimeTraces (sineTrace (500, 2), sineTrace (500, 2));
    // The order matters: setPoints after setTimeTraces leaves the time scope, while the reverse
    // order keeps points mode set.
    plot->setPoints (diagonal());
    EXPECT_FALSE (plot->isTimeMode());
}

// A blank with nothing pending does not open the 16 ms window: the request served at the same
// time, 1000.0, still goes through. After that paint, blanks at 5, 10 and 15.9 ms keep the new
// request waiting, and the blank at exactly 16 ms serves it.
TEST_F (Visualizer, RepaintsAreCoalescedToOnePer16Milliseconds)
{
    EXPECT_FALSE (plot->isPaintPending());
    plot->handleVerticalBlank (1000.0);
    EXPECT_FALSE (plot->isPaintPending());

    plot->requestPaint();
    plot->requestPaint();
    EXPECT_TRUE (plot->isPaintPending());
    plot->handleVerticalBlank (1000.0);
    EXPECT_FALSE (plot->isPaintPending());

    plot->requestPaint();
    for (const double blank : {1005.0, 1010.0, 1015.9})
    {
        plot->handleVerticalBlank (blank);
        EXPECT_TRUE (plot->isPaintPending()) << "at " << blank;
    }
    plot->handleVerticalBlank (1016.0);
    EXPECT_FALSE (plot->isPaintPending());
}

TEST_F (Visualizer, GlowAsksForFramesUntilItHasSettledAndThenRests)
{
#if defined(__SANITIZE_THREAD__)
    // Every frame of the thread sanitizer's build overruns the frame's deadline, so its glow never
    // writes the trace it would rest on.
    GTEST_SKIP() << "frames under the thread sanitizer overrun their deadline";
#endif

    // Frames until the data of the last change have faded into the glow's rest: at least the countdown,
    // then the first frame that leaves the phosphor as it was. The time scope has two layers to settle.
    // The full glow is kept however slow the frames (the sanitizers make them slow); the degraded glow
    // is checked below.
    const auto framesUntilRest = [this]
    {
        // Each step restarts the budget at full glow, serves the request and paints once. The
        // result is the count of frames up to the first one that leaves no request, or -1 after
        // 500 frames, which fails the EXPECT_GE below.
        for (int frames = 1; frames <= 500; ++frames)
        {
            // Restarted every frame so that slow frames never switch this loop to the degraded
            // glow.
            plot->getPaintBudget().restart (false);
            consumePaintRequest();
            frame();
            if (! plot->isPaintPending())
                return frames;
        }
        return -1;
    };

    plot->setPoints (diagonal());
    // The countdown alone is a lower bound; extra frames may follow until the phosphor stops
    // changing.
    EXPECT_GE (framesUntilRest(), GlowLayer::framesAfterChange);
    EXPECT_EQ (plot->getPrimaryGlow().framesRemaining, 0);
    EXPECT_TRUE (plot->getPrimaryGlow().resting);

    // A frame that a busy machine holds past its deadline skips the trace and fades, as it should; the
    // picture at rest is judged on two frames in a row that kept to it.
    const auto frameInTime = [this] (juce::Image& image)
    {
        // Times a single paint against the frame budget, with the budget restarted at full glow
        // first; false means this frame may have skipped the trace.
        plot->getPaintBudget().restart (false);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        image = frame();
        return juce::Time::getMillisecondCounterHiRes() - start < PaintBudget::frameBudgetMs;
    };

    bool judged = false;
    for (int attempt = 0; attempt < 50 && ! judged; ++attempt)
    {
        juce::Image atRest, next;

        // The check short-circuits, so an overrun first frame skips the second. The plot is then
        // settled again before the next attempt, because the overrun frame faded the phosphor away
        // from its rest.
        if (! frameInTime (atRest) || ! frameInTime (next))
        {
            framesUntilRest();
            continue;
        }

        // Two in-time frames at rest must match pixel for pixel, or the plot would be resting on a
        // picture that still moves.
        EXPECT_EQ (countDifferentPixels (next, atRest), 0) << "further frames would show the same picture";
        EXPECT_FALSE (plot->isPaintPending());
        judged = true;
    }
    EXPECT_TRUE (judged) << "no two frames in a row kept to their deadline";

    plot->setTimeTraces (sineTrace (500, 2), sineTrace (500, 2, 0.4f));
    EXPECT_GE (framesUntilRest(), GlowLayer::framesAfterChange);
    // The time scope settles both layers before the frames stop.
    EXPECT_TRUE (plot->getPrimaryGlow().resting && plot->getSecondaryGlow().resting);

    // A degraded frame does not write the trace: the glow fades out, and the frames go on so the budget
    // can recover and bring the full glow back; a budget that stays degraded gives up after a while.
    plot->setTimeTraces (sineTrace (500, 3), sineTrace (500, 3, 0.4f));
    // Every frame is forced degraded. The loop stops at the first frame that leaves no request,
    // and the 1000-frame cap keeps a plot that never gives up from hanging the test.
    int frames = 0;
    for (; frames < 1000 && plot->isPaintPending(); ++frames)
    {
        plot->getPaintBudget().restart (true);
        consumePaintRequest();
        frame();
    }
    EXPECT_FALSE (plot->isPaintPending());
    // The plot keeps asking past maxFramesWaitingForFullGlow, giving the budget a chance to
    // recover, but stops within three further countdowns.
    EXPECT_GT (frames, WaveformVisualizer::maxFramesWaitingForFullGlow);
    EXPECT_LT (frames, WaveformVisualizer::maxFramesWaitingForFullGlow + 3 * GlowLayer::framesAfterChange);
    EXPECT_FALSE (plot->getPrimaryGlow().resting) << "faded out, not at its full rest";

    // Without glow, frames follow the data only.
    setGlow (false);
    // setPoints resets the countdown. With glow off, the paint does not take a step off it, as the
    // unchanged framesAfterChange shows, and it leaves no further request.
    plot->setPoints (diagonal());
    consumePaintRequest();
    frame();
    EXPECT_FALSE (plot->isPaintPending());
    EXPECT_EQ (plot->getPrimaryGlow().framesRemaining, GlowLayer::framesAfterChange);
}

TEST_F (Visualizer, DisplayModeSwitchDropsTheGlowImages)
{
    plot->setPoints (diagonal());
    frame();
    ASSERT_TRUE (plot->getPrimaryGlow().phosphor.isValid());
    const auto identity = phosphorIdentity();

    plot->setScatter (false); // already the mode: nothing happens
    EXPECT_EQ (phosphorIdentity(), identity);

    // A real switch drops the phosphor and its region and restarts the countdown; the next paint
    // makes a new phosphor.
    plot->setScatter (true);
    EXPECT_TRUE (plot->isScatter());
    EXPECT_FALSE (plot->getPrimaryGlow().phosphor.isValid());
    EXPECT_TRUE (plot->getPrimaryGlow().region.isEmpty());
    EXPECT_EQ (plot->getPrimaryGlow().framesRemaining, GlowLayer::framesAfterChange);
    frame();
    EXPECT_TRUE (plot->getPrimaryGlow().phosphor.isValid());
}

TEST_F (Visualizer, MovingThePlotByOnePixelStartsANewPhosphor)
{
    plot->setPoints (diagonal());
    frame();
    const auto identity = phosphorIdentity();
    const auto region = plot->getPrimaryGlow().region;
    // For the fixture's 160 x 120 plot, the plot area is 132 wide, so the region is 132 + 2 * 50 =
    // 232 wide.
    EXPECT_EQ (region, plot->getPlotBounds().plot.expanded (50.0f)); // margin 2 * (1 + 24)
    // The phosphor has half the region's resolution, rounded up: 232 / 2 gives 116 pixels.
    EXPECT_EQ (plot->getPrimaryGlow().phosphor.getWidth(), (int) std::ceil (region.getWidth() / 2.0f));

    frame();
    EXPECT_EQ (phosphorIdentity(), identity) << "an unchanged plot keeps its phosphor";

    auto moved = makeVisualizerStyle();
    moved.marginLeft = 9.0f; // same size, one pixel to the right
    plot->setStyle (moved);
    frame();
    EXPECT_NE (phosphorIdentity(), identity);
    // The region follows the plot area exactly, one pixel to the right.
    EXPECT_EQ (plot->getPrimaryGlow().region.getX(), region.getX() + 1.0f);

    const auto movedIdentity = phosphorIdentity();
    // A one-pixel change of size also replaces the phosphor.
    plot->setSize (161, 120);
    frame();
    EXPECT_NE (phosphorIdentity(), movedIdentity);
}

TEST_F (Visualizer, ANewPhosphorIsSeededWithOneStroke)
{
    // Past the frame's deadline no trace is added, so what shows is the seed stroke, decayed once.
    GlowLayer layer;
    // A standalone layer, fed directly through drawGlow with no component involved.
    layer.refresh (makeVisualizerStyle(), GlowLayer::Trace::primary);
    juce::Path path;
    path.startNewSubPath (20.0f, 61.0f); // on the middle of a phosphor pixel row
    path.lineTo (140.0f, 61.0f);

    juce::Image target (juce::Image::ARGB, 160, 120, true, juce::SoftwareImageType());
    juce::Graphics g (target);
    // A deadline of 0.0 is already past, so this first frame writes only the seed stroke.
    drawGlow (layer, g, path, {14, 6, 132, 108}, false, 0.0);

    ASSERT_TRUE (layer.phosphor.isValid());
    // Maps plot point (80, 61) into the phosphor: its offset from the region's origin, halved for
    // the half-resolution image.
    const auto centre = layer.phosphor.getPixelAt ((int) (0.5f * (80.0f - layer.region.getX())),
                                                   (int) (0.5f * (61.0f - layer.region.getY())));
    EXPECT_EQ (centre.getAlpha(), 197); // 255 decayed once
    // The region extends beyond the plot on every side, so its corner holds no stroke.
    EXPECT_EQ (layer.phosphor.getPixelAt (0, 0).getAlpha(), 0);
    // The composite puts the glow back on the target, at the line's own position.
    EXPECT_GT (target.getPixelAt (80, 61).getAlpha(), 100);
}

TEST_F (Visualizer, DegradedModeLetsTheGlowFadeWhileTheCoreLineStays)
{
    // Set before the plot is built, because the constructor takes its mode from this shared
    // default.
    PaintBudget::setSharedDefault (true);
    WaveformVisualizer degraded;
    degraded.setStyle (makeVisualizerStyle());
    degraded.setSize (160, 120);
    EXPECT_TRUE (degraded.isDegraded()) << "a new plot starts in the mode last reached";

    degraded.setPoints (diagonal());
    paintFrame (degraded);
    const auto& phosphor = degraded.getPrimaryGlow().phosphor;
    ASSERT_TRUE (phosphor.isValid());
    EXPECT_GT (countVisiblePixels (phosphor), 0);

    // With the first paint above, this makes 18 degraded frames, each one a decay with no new
    // trace.
    for (int i = 1; i < 18; ++i)
        paintFrame (degraded);
    EXPECT_EQ (countVisiblePixels (phosphor), 0) << "18 decays take every channel to 0";

    const auto image = paintFrame (degraded);
    const auto core = makeVisualizerStyle().coreColour;
    // The core line is drawn in degraded mode too, so the plot still shows the data after its glow
    // has gone.
    EXPECT_GT (countPixelsNear (image, core, 30), 50) << "the core line is still drawn";
}

TEST_F (Visualizer, GlowFramesAreCountedInTheReport)
{
    auto& report = GlowReport::instance();
    plot->setPoints (diagonal());
    frame();
    // Read after one paint, so the next single frame's effect can be measured on its own.
    const auto before = report.framesCounted();
    frame();
    // The count wraps at framesPerReport, hence the modulo on both checks; one layer adds one.
    EXPECT_EQ (report.framesCounted(), (before + 1) % GlowReport::framesPerReport);

    plot->setTimeTraces (sineTrace (500, 2), sineTrace (500, 2));
    const auto beforeScope = report.framesCounted();
    frame();
    EXPECT_EQ (report.framesCounted(), (beforeScope + 2) % GlowReport::framesPerReport) << "two layers";
}

// Glow is off so that only the two caches are involved. Three paints render each cache once.
TEST_F (Visualizer, BackgroundAndOverlaysComeFromTheirCaches)
{
    setGlow (false);
    plot->setPoints (diagonal());
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ (plot->getBackgroundCache().getRenderCount(), 1);
    EXPECT_EQ (plot->getOverlayCache().getRenderCount(), 1);

    plot->setGridStrength (gridStrength::strong);
    EXPECT_EQ (plot->getGridStrength(), gridStrength::strong);
    frame();
    // Setting the strength it already has must not render again: the background count reaches 2,
    // not 3.
    plot->setGridStrength (gridStrength::strong);
    frame();
    EXPECT_EQ (plot->getBackgroundCache().getRenderCount(), 2);
    EXPECT_EQ (plot->getOverlayCache().getRenderCount(), 1);

    // A resize invalidates both caches, and the background image takes the new width of 200.
    plot->setSize (200, 120);
    frame();
    EXPECT_EQ (plot->getBackgroundCache().getRenderCount(), 3);
    EXPECT_EQ (plot->getOverlayCache().getRenderCount(), 2);
    EXPECT_EQ (plot->getBackgroundCache().getImage().getWidth(), 200);

    // A display with another scale renders both again at its pixel size; a change below 0.01 does not.
    paintFrame (*plot, 2.0f);
    EXPECT_EQ (plot->getBackgroundCache().getRenderCount(), 4);
    EXPECT_EQ (plot->getOverlayCache().getRenderCount(), 3);
    EXPECT_EQ (plot->getBackgroundCache().getImage().getWidth(), 400);
    EXPECT_EQ (plot->getBackgroundCache().getScale(), 2.0f);
    paintFrame (*plot, 2.005f);
    EXPECT_EQ (plot->getBackgroundCache().getRenderCount(), 4);
}

TEST_F (Visualizer, CachedLayersDrawWhatDirectDrawingDraws)
{
    // The background is drawn from its cache, its opaque middle from an opaque copy, the overlays from
    // theirs except where they are known to be clear: together the same picture as drawing it all anew.
    setGlow (false);

    for (const auto scale : {1.0f, 2.0f, 1.5f})
    {
        SCOPED_TRACE (testing::Message() << "scale " << scale);
        const auto cached = paintFrame (*plot, scale);

        // The reference image has the cached frame's pixel size, and the transform lets the
        // helpers draw in component coordinates.
        juce::Image direct (juce::Image::ARGB, cached.getWidth(), cached.getHeight(), true,
                            juce::SoftwareImageType());
        {
            juce::Graphics g (direct);
            g.addTransform (juce::AffineTransform::scale (scale));
            drawPlotBackground (g, plot->getStyle(), plot->getPlotBounds(), WaveformVisualizer::gridSpacing,
                                plot->getGridStrength());
            drawPlotOverlays (g, plot->getStyle(), plot->getPlotBounds(), plot->getLocalBounds().toFloat());
        }

        // Integer scales copy the cache pixel for pixel, so a tolerance of 2 covers rounding; at
        // 1.5 each pixel is interpolated.
        const auto tolerance = scale == 1.5f ? 12 : 2; // a fractional scale resamples the cache
        int differing = 0;
        for (int y = 0; y < direct.getHeight(); ++y)
            for (int x = 0; x < direct.getWidth(); ++x)
                differing +=
                    widget_test::sameColour (cached.getPixelAt (x, y), direct.getPixelAt (x, y), tolerance)
                        ? 0
                        : 1;

        EXPECT_EQ (differing, 0);
    }
}

TEST_F (Visualizer, HighScaleFramesMatchTheLayout)
{
    setGlow (false);
    const auto image = paintFrame (*plot, 2.0f);
    // 160 wide at scale 2 gives 320 pixels.
    ASSERT_EQ (image.getWidth(), 320);
    // Component point (45, 44), doubled to pixel coordinates.
    EXPECT_EQ (image.getPixelAt (2 * 45, 2 * 44), makeVisualizerStyle().background)
        << "inside the plot, off the grid lines, the background at any scale";
    // Component point (80, 20) lies inside the bounds and must come out fully opaque.
    EXPECT_EQ (image.getPixelAt (2 * 80, 2 * 20).getAlpha(), 255);
}

TEST_F (Visualizer, MouseEventsAreForwardedByHandlerName)
{
    juce::StringArray calls;
    plot->onMouseEvent = [&] (const juce::MouseEvent& e, const juce::String& name)
    {
        // The event is passed on unchanged, with the plot as its component.
        EXPECT_EQ (e.eventComponent, plot.get());
        calls.add (name);
    };

    const auto e = widget_test::mouseAt (*plot, {40.0f, 30.0f});
    plot->mouseMove (e);
    plot->mouseExit (e);
    plot->mouseDown (e);
    plot->mouseDrag (e);
    plot->mouseUp (e);
    plot->mouseDoubleClick (e);

    // The handler's name is passed as a string, in the order the calls were made.
    EXPECT_EQ (calls.joinIntoString (","),
               "mouseMove,mouseExit,mouseDown,mouseDrag,mouseUp,mouseDoubleClick");

    plot->onMouseEvent = nullptr;
    // With the callback cleared, forwarding must skip the call.
    plot->mouseDown (e); // nobody listening: nothing happens
}

TEST_F (Visualizer, TransferPlotDrawsTheTraceOverTheBackground)
{
    auto style = plainStyle();
    plot->setStyle (style);
    plot->setPoints (diagonal());

    const auto lines = frame();
    // The plain style's trace colour is red, so a line across the plot lights well over 100 red
    // pixels.
    EXPECT_GT (countPixelsNear (lines, juce::Colours::red), 100);

    plot->setScatter (true);
    plot->setPoints (diagonal (8));
    const auto dots = frame();
    const auto dotCount = countPixelsNear (dots, juce::Colours::red);
    EXPECT_GT (dotCount, 8);
    // Eight dots give more than 8 red pixels but stay under 72, about nine per dot; a line joining
    // them would pass that bound.
    EXPECT_LT (dotCount, 8 * 9) << "eight dots of two pixels' width, no line between them";
}

TEST_F (Visualizer, TimeScopeDrawsInputOverOutput)
{
    auto style = plainStyle();
    plot->setStyle (style);
    const auto x = sineTrace (500, 2);
    // The second argument is drawn first and the first on top, so equal curves leave almost no
    // blue visible.
    plot->setTimeTraces (x, x); // the same curve: X must cover Y

    auto image = frame();
    EXPECT_GT (countPixelsNear (image, juce::Colours::red), 150);
    EXPECT_LT (countPixelsNear (image, juce::Colours::blue, 60), 40);

    plot->setTimeTraces (x, sineTrace (500, 2, -0.5f));
    image = frame();
    EXPECT_GT (countPixelsNear (image, juce::Colours::red), 150);
    const auto blue =
        countPixels (image, [] (juce::Colour c) { return c.getBlue() > 120 && c.getRed() < 60; });
    // The blue count does not require full blue, because the second trace is drawn at 70 %
    // opacity.
    EXPECT_GT (blue, 150) << "the second trace shows, at 70 % opacity";

    // Secondary alpha 0.7: 178 of 255. Over black the blue shows premultiplied, (255 * 178 + 127) >> 8 =
    // 177 (0xb1); an alpha of 179 would show 178 (0xb2).
    plot->setSize (40, 30);
    // A 40-pixel-thick secondary stroke on a 40 x 30 plot, with corners, vignette and grid off,
    // leaves the centre pixel as plain secondary colour over black.
    style.secondaryThickness = 40.0f;
    style.cornerRadius = 0.0f;
    style.vignetteEnabled = false;
    style.gridEnabled = false;
    plot->setStyle (style);
    plot->setTimeTraces ({0.0f, 0.0f}, {0.0f, 0.0f});
    plot->setTimeTraces (std::vector<float> (2, 5.0f), {0.0f, 0.0f});
    image = frame();
    // The exact value is checked, so a change in how the 0.7 alpha is rounded would show here.
    EXPECT_EQ (image.getPixelAt (20, 15), juce::Colour (0xff0000b1)) << "blue at alpha 178 over black";
}

TEST_F (Visualizer, GlowSpreadsAroundTheTrace)
{
    // After a few frames the phosphor holds the trace, blurred: it lights far more pixels than the line.
    // The frames are drawn with a deadline far ahead, so a slow machine cannot skip the trace.
    const auto style = makeVisualizerStyle();
    GlowLayer layer;
    layer.refresh (style, GlowLayer::Trace::primary);
    juce::Path path;
    // The same path the plot would build for its own area, passed to drawGlow directly.
    buildTransferPath (path, diagonal(), plot->getPlotBounds().plot, false);

    const auto lit = [] (const juce::Image& image)
    { return countPixels (image, [] (juce::Colour c) { return c.getAlpha() > 60; }); };

    juce::Image glow (juce::Image::ARGB, 160, 120, true, juce::SoftwareImageType());
    // The phosphor builds up over the ten frames; the target is cleared each time, so only the
    // last composite is judged.
    for (int frame = 0; frame < 10; ++frame)
    {
        glow.clear (glow.getBounds());
        juce::Graphics g (glow);
        // A deadline a million milliseconds ahead makes every frame in time, whatever the
        // machine's speed.
        drawGlow (layer, g, path, plot->getPlotBounds().plot, false,
                  juce::Time::getMillisecondCounterHiRes() + 1.0e6);
    }

    juce::Image line (juce::Image::ARGB, 160, 120, true, juce::SoftwareImageType());
    {
        juce::Graphics g (line);
        strokeTrace (g, path, style.traceColour, style.traceThickness);
    }

    // Lit means alpha above 60; the blur must light more than twice the pixels of the bare stroke.
    EXPECT_GT (lit (glow), 2 * lit (line));
    // Alpha is set to full before comparing, so only the hue of the glow is judged.
    EXPECT_TRUE (widget_test::sameColour (glow.getPixelAt (80, 60).withAlpha (1.0f), style.traceColour, 40))
        << "the glow has the trace's colour";
}

TEST_F (Visualizer, BadDataDrawsTheBackgroundAndNothingElse)
{
    const auto background = makeVisualizerStyle().background;
    const auto centreIsBackground = [&]
    {
        const auto image = frame();
        return image.getPixelAt (45, 44) == background; // off the grid lines
    };

    // Both paths, with and without glow, must reject each kind of bad data.
    for (const bool glow : {true, false})
    {
        SCOPED_TRACE (glow ? "glow" : "no glow");
        setGlow (glow);

        plot->setPoints ({});
        EXPECT_TRUE (centreIsBackground());
        // A single point is not enough to draw.
        plot->setPoints ({{0.1, 0.1}});
        EXPECT_TRUE (centreIsBackground());

        const auto notANumber = std::numeric_limits<double>::quiet_NaN();
        const auto infinity = std::numeric_limits<double>::infinity();
        // Points with NaN or infinite coordinates alone draw nothing, whatever the mix.
        plot->setPoints ({{notANumber, notANumber}, {infinity, -infinity}, {notANumber, 0.5}});
        EXPECT_TRUE (centreIsBackground());

        plot->setTimeTraces ({}, {});
        EXPECT_TRUE (centreIsBackground());
        // Traces of 500 and 499 samples draw nothing rather than pairing the samples partly.
        plot->setTimeTraces (sineTrace (500, 2), sineTrace (499, 2));
        EXPECT_TRUE (centreIsBackground()) << "traces of different lengths";
        plot->setTimeTraces (std::vector<float> (500, std::numeric_limits<float>::quiet_NaN()),
                             std::vector<float> (500, std::numeric_limits<float>::quiet_NaN()));
        EXPECT_TRUE (centreIsBackground());
    }

    // A mix of good and bad points draws the good ones.
    setGlow (false);
    auto points = diagonal();
    // One NaN point among the diagonal's points still leaves the rest drawn.
    points[10] = {std::numeric_limits<double>::quiet_NaN(), 0.0};
    plot->setPoints (points);
    EXPECT_GT (countPixelsNear (frame(), makeVisualizerStyle().traceColour), 100);
}

TEST_F (Visualizer, ZeroSizedAndHugeComponents)
{
    plot->setPoints (diagonal());
    frame();
    ASSERT_TRUE (plot->getBackgroundCache().getImage().isValid());

    // A size of zero drops both cached images instead of keeping stale ones.
    plot->setSize (0, 0);
    frame();
    EXPECT_FALSE (plot->getBackgroundCache().getImage().isValid()) << "a zero-sized plot drops its caches";
    EXPECT_FALSE (plot->getOverlayCache().getImage().isValid());
    // A zero width with a nonzero height must paint without failing.
    plot->setSize (0, 50);
    frame();

    // Far too large to cache or glow: drawn directly, clipped to what is painted.
    plot->setSize (40000, 30000);
    plot->setTimeTraces (sineTrace (8192, 3), sineTrace (8192, 3));
    juce::Image corner (juce::Image::ARGB, 64, 64, true, juce::SoftwareImageType());
    {
        juce::Graphics g (corner);
        // The 64 x 64 target clips the paint, so only the corner of the huge plot is drawn.
        plot->paintEntireComponent (g, false);
    }
    EXPECT_EQ (corner.getPixelAt (40, 40), makeVisualizerStyle().background);
    // No cache image and no phosphor are made at this size.
    EXPECT_FALSE (plot->getBackgroundCache().getImage().isValid());
    EXPECT_FALSE (plot->getPrimaryGlow().phosphor.isValid());
}

TEST_F (Visualizer, GlowIsCompositedLikeASmoothStretchOfThePhosphor)
{
    // The composite resamples only the tiles that hold glow; it must look like the phosphor drawn stretched
    // over its region with smooth interpolation, at plot sizes that do not fill whole tiles and at another
    // display scale.
    for (const auto& [width, height, scale] : {std::tuple{161, 121, 1.0f}, {330, 97, 1.0f}, {161, 121, 2.0f}})
    {
        SCOPED_TRACE (testing::Message() << width << " x " << height << " at scale " << scale);
        GlowLayer layer;
        layer.refresh (makeVisualizerStyle(), GlowLayer::Trace::primary);
        // Uses the fixture's margins, 14 at each side and 6 at top and bottom, so odd sizes leave
        // partial tiles.
        const juce::Rectangle<float> plotArea (14.0f, 6.0f, (float) width - 28.0f, (float) height - 12.0f);

        juce::Path path;
        // A path from the left middle to the top right and down the right edge, spreading glow
        // over many tiles.
        path.startNewSubPath (plotArea.getX(), plotArea.getCentreY());
        path.lineTo (plotArea.getRight(), plotArea.getY());
        path.lineTo (plotArea.getRight(), plotArea.getBottom());

        const auto draw = [&] (juce::Image& target)
        {
            juce::Graphics g (target);
            g.addTransform (juce::AffineTransform::scale (scale));
            drawGlow (layer, g, path, plotArea, false, juce::Time::getMillisecondCounterHiRes() + 1.0e6);
        };

        // The target's pixel size at this scale: 161 * 2 gives 322.
        const auto w = juce::roundToInt ((float) width * scale),
                   h = juce::roundToInt ((float) height * scale);
        juce::Image composited (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        // Five frames build up the phosphor; then the target is cleared and one more frame
        // composited, so the comparison sees a single composite of the final phosphor.
        for (int frame = 0; frame < 5; ++frame)
            draw (composited);

        composited.clear (composited.getBounds());
        draw (composited);

        juce::Image expected (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        {
            juce::Graphics g (expected);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            // The reference draws the whole phosphor stretched over its region with high-quality
            // resampling, with no tiles involved.
            g.drawImage (layer.phosphor, layer.region, juce::RectanglePlacement::stretchToFit);
        }

        int lit = 0, differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto a = composited.getPixelAt (x, y), b = expected.getPixelAt (x, y);
                // Lit is counted on the reference, alpha above 20; a pixel differs when the alphas
                // are more than 12 apart.
                lit += b.getAlpha() > 20 ? 1 : 0;
                differing += std::abs (a.getAlpha() - b.getAlpha()) > 12 ? 1 : 0;
            }

        EXPECT_GT (lit, w + h) << "the glow covers the path";
        // Under 2 % of the lit pixels may differ; a missing or shifted tile would exceed that.
        EXPECT_LT (differing, lit / 50) << "no tile missing or misplaced";
    }
}
