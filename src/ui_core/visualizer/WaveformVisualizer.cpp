/*
 * Drives the plot component. Setters store data or style, mark what must be redrawn and ask for a
 * paint, and the frame callback turns pending requests into at most one repaint per minimum
 * interval. paint composites the cached background, then the time scope or the transfer plot, then
 * the cached overlays, and asks for another frame while a glow still moves. The glow countdown,
 * the paint budget and framesWaitingForFullGlow together decide when repainting stops.
 */
#include "ui_core/visualizer/WaveformVisualizer.h"

#include "ui_core/visualizer/PlotBackground.h"
#include "ui_core/visualizer/PlotOverlays.h"
#include "ui_core/visualizer/TracePaths.h"

namespace ui_core
{
namespace
{
    double now() noexcept
    {
        // High-resolution milliseconds, the clock used for the frame deadline, the repaint
        // interval and the budget's frame times.
        return juce::Time::getMillisecondCounterHiRes();
    }

} // namespace

WaveformVisualizer::WaveformVisualizer()
{
    setOpaque (false);
    // A freshly built component has zero size, so these bounds are provisional until resized()
    // recomputes them.
    updateBounds();
}

WaveformVisualizer::~WaveformVisualizer() = default;

void WaveformVisualizer::setStyle (const VisualizerStyle& newStyle)
{
    // An equal style returns here, so a repeated call keeps the cached images and does not restart
    // the glow.
    if (newStyle == style)
        return;

    style = newStyle;
    updateBounds();
    invalidateCaches();
    restartGlowCountdown();
    requestPaint();
}

void WaveformVisualizer::setPoints (TransferPoints newPoints)
{
    points = std::move (newPoints);
    pointsMode = true;
    // Leaves the time scope as well, so new points show at once even when scope traces were set.
    timeMode = false;
    restartGlowCountdown();
    requestPaint();
}

void WaveformVisualizer::setTimeTraces (std::vector<float> x, std::vector<float> y)
{
    timeX = std::move (x);
    timeY = std::move (y);
    // pointsMode is left as it was, so clearTimeTraces falls back to the transfer plot if points
    // had been set.
    timeMode = true;
    restartGlowCountdown();
    requestPaint();
}

void WaveformVisualizer::clearTimeTraces()
{
    timeX.clear();
    timeY.clear();
    tracePath.clear();
    secondaryPath.clear();
    timeMode = false;
    restartGlowCountdown();
    requestPaint();
}

void WaveformVisualizer::setScatter (bool shouldScatter)
{
    if (shouldScatter == scatter)
        return;

    scatter = shouldScatter;
    // Unlike a data change, which only restarts the countdown, switching dots and line drops both
    // glow images.
    primaryGlow.dropImage();
    secondaryGlow.dropImage();
    restartGlowCountdown();
    requestPaint();
}

void WaveformVisualizer::setGridStrength (float strength)
{
    if (strength == gridAlphaScale)
        return;

    gridAlphaScale = strength;
    backgroundCache.invalidate();
    // Repaints directly instead of waiting for a vertical blank, and leaves the glow countdown
    // alone because the traces are unchanged.
    repaint();
}

void WaveformVisualizer::requestPaint()
{
    paintPending = true;

    // The frame callback is created on the first request and then kept; later requests only set
    // the flag.
    if (vBlank == nullptr)
        vBlank = std::make_unique<FrameCallback> (*this, [this] { handleVerticalBlank (now()); });
}

void WaveformVisualizer::handleVerticalBlank (double nowMs)
{
    // Example: with the last repaint at 100 ms, a blank at 110 ms leaves the request pending and
    // one at 117 ms repaints, so a burst of setter calls becomes one repaint.
    if (! paintPending || nowMs - lastRepaintMs < minRepaintIntervalMs)
        return;

    // Stamped with the blank's time, not the time the paint runs.
    lastRepaintMs = nowMs;
    paintPending = false;
    repaint();
}

void WaveformVisualizer::updateBounds()
{
    bounds = computePlotBounds (style, (float) getWidth(), (float) getHeight());
}

void WaveformVisualizer::invalidateCaches()
{
    backgroundCache.invalidate();
    overlayCache.invalidate();
}

void WaveformVisualizer::restartGlowCountdown()
{
    // Zeroing the waiting count lets a degraded glow wait for recovery again after each change.
    framesWaitingForFullGlow = 0;
    primaryGlow.framesRemaining = GlowLayer::framesAfterChange;
    secondaryGlow.framesRemaining = GlowLayer::framesAfterChange;
}

void WaveformVisualizer::paint (juce::Graphics& g)
{
    const auto start = now();
    const auto deadline = start + PaintBudget::frameBudgetMs;
    const auto width = getWidth(), height = getHeight();

    backgroundCache.draw (g, width, height,
                          [this] (juce::Graphics& layer)
                          { drawPlotBackground (layer, style, bounds, gridSpacing, gridAlphaScale); },
                          {{}, opaqueBackgroundArea (style, bounds)});

    auto glowMoves = false;

    // Time mode is checked first because setTimeTraces leaves pointsMode set, so both flags can be
    // true.
    if (timeMode)
        glowMoves = paintTimeScope (g, deadline);
    else if (pointsMode)
        glowMoves = paintTransferPlot (g, deadline);

    if (hasPlotOverlays (style))
        overlayCache.draw (g, width, height,
                           [this] (juce::Graphics& layer)
                           { drawPlotOverlays (layer, style, bounds, getLocalBounds().toFloat()); },
                           {overlayFreeArea (style, bounds), {}});

    // Only the layers drawn in this frame count: a layer the current mode does not draw never settles.
    const auto fadedOut = primaryGlow.unchanged && (! timeMode || secondaryGlow.unchanged);
    // Counts only frames in which the glow still moves, has already faded out and the budget is
    // degraded; any other frame resets the count.
    framesWaitingForFullGlow =
        glowMoves && fadedOut && budget.isDegraded() ? framesWaitingForFullGlow + 1 : 0;

    // Once the count passes the limit no further paint is requested, so a lasting load ends the
    // loop until a setter restarts the countdown.
    if (glowMoves && framesWaitingForFullGlow <= maxFramesWaitingForFullGlow)
        requestPaint();

    // Measures the whole paint, cached layers included.
    budget.frameFinished (now() - start);
}

bool WaveformVisualizer::paintTransferPlot (juce::Graphics& g, double deadline)
{
    // Rebuilt on every paint from the current points and bounds, so a resize needs no extra step
    // here.
    buildTransferPath (tracePath, points, bounds.plot, scatter);
    return drawTrace (g, tracePath, primaryGlow, GlowLayer::Trace::primary, deadline);
}

bool WaveformVisualizer::paintTimeScope (juce::Graphics& g, double deadline)
{
    tracePath.clear();
    secondaryPath.clear();

    // Too short or unequal traces draw nothing and return false, so they ask for no further
    // frames.
    if (timeX.size() < 2 || timeX.size() != timeY.size())
        return false;

    // Y first, so the device's input X lies on top of its output.
    buildScopePath (secondaryPath, timeY, bounds.plot);
    buildScopePath (tracePath, timeX, bounds.plot);
    const auto secondaryMoves =
        drawTrace (g, secondaryPath, secondaryGlow, GlowLayer::Trace::secondary, deadline);
    // Both calls run before the results are combined, so the || cannot skip drawing the primary
    // trace.
    const auto primaryMoves = drawTrace (g, tracePath, primaryGlow, GlowLayer::Trace::primary, deadline);
    return secondaryMoves || primaryMoves;
}

bool WaveformVisualizer::drawTrace (juce::Graphics& g, const juce::Path& path, GlowLayer& layer,
                                    GlowLayer::Trace trace, double deadline)
{
    if (path.isEmpty())
        return false;

    const auto primary = trace == GlowLayer::Trace::primary;

    // Without glow the trace is stroked once and reports no motion, so no follow-up frames are
    // requested.
    if (! style.glowEnabled)
    {
        strokeTrace (g, path,
                     primary ? style.traceColour
                             : withAlphaRounded (style.secondaryColour, style.secondaryAlpha),
                     primary ? style.traceThickness : style.secondaryThickness);
        return false;
    }

    layer.refresh (style, trace);
    // The degraded flag and the frame deadline let the glow pass cut its work when painting runs
    // late.
    const auto moves = drawGlow (layer, g, path, bounds.plot, budget.isDegraded(), deadline);
    // The thin core line goes over the glow so the trace stays sharp.
    strokeTrace (g, path,
                 primary ? style.coreColour
                         : withAlphaRounded (style.secondaryCoreColour, style.secondaryAlpha),
                 primary ? style.coreThickness : style.secondaryThickness);
    return moves;
}

void WaveformVisualizer::resized()
{
    updateBounds();
    // The glow countdown is not restarted on a resize; only the cached images, sized to the
    // component, are redrawn.
    invalidateCaches();
}

void WaveformVisualizer::forwardMouse (const juce::MouseEvent& e, const char* handlerName)
{
    // With no handler set, mouse events are dropped.
    if (onMouseEvent)
        onMouseEvent (e, handlerName);
}

void WaveformVisualizer::mouseMove (const juce::MouseEvent& e)
{
    forwardMouse (e, "mouseMove");
}

void WaveformVisualizer::mouseExit (const juce::MouseEvent& e)
{
    forwardMouse (e, "mouseExit");
}

void WaveformVisualizer::mouseDown (const juce::MouseEvent& e)
{
    forwardMouse (e, "mouseDown");
}

void WaveformVisualizer::mouseDrag (const juce::MouseEvent& e)
{
    forwardMouse (e, "mouseDrag");
}

void WaveformVisualizer::mouseUp (const juce::MouseEvent& e)
{
    forwardMouse (e, "mouseUp");
}

void WaveformVisualizer::mouseDoubleClick (const juce::MouseEvent& e)
{
    forwardMouse (e, "mouseDoubleClick");
}
} // namespace ui_core
