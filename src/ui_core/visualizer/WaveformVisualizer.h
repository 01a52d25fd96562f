#pragma once

#include "ui_core/visualizer/CachedLayer.h"
#include "ui_core/visualizer/GlowLayer.h"
#include "ui_core/visualizer/PaintBudget.h"
#include "ui_core/visualizer/PlotData.h"
#include "ui_core/visualizer/PlotGeometry.h"
#include "ui_core/visualizer/VisualizerStyle.h"
#include "ui_core/widgets/FrameCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace ui_core
{
/** The grid's alpha multipliers the editor offers. */
namespace gridStrength
{
    inline constexpr float faint = 1.0f;
    inline constexpr float medium = 3.0f;
    inline constexpr float strong = 6.0f;
} // namespace gridStrength

/** The large plot of the plug-in window: the transfer plot (sidechain X across, main input Y up, both in
    [-1, 1]) as a line or as dots, or the time scope of both inputs, over a grid and with an optional
    phosphor glow.

    Background, grid and edge overlays are drawn once into images at the display's pixel scale and
    reused. Data arrive as copies from the owner's timer; repaints are coalesced on the display's
    vertical blank to at most one per 16 ms, and the glow keeps repainting after a change until its
    afterglow has settled (at least a few frames), then the plot rests until something changes again.
    Mouse input is only passed on to onMouseEvent. Message thread only.
*/
class WaveformVisualizer : public juce::Component
{
public:
    static constexpr double gridSpacing = 0.1; // between grid lines, in plot widths
    static constexpr double minRepaintIntervalMs = 16.0;

    /** How long a degraded glow that has faded out keeps painting for the full glow to come back: twice
        the fast frames a recovery takes. Under a lasting load it then rests until something changes. */
    static constexpr int maxFramesWaitingForFullGlow = 2 * PaintBudget::fastFramesToRecover;

    WaveformVisualizer();
    ~WaveformVisualizer() override;

    /** Takes over a style that differs from the current one: new bounds, caches and glow countdown. */
    void setStyle (const VisualizerStyle& newStyle);
    const VisualizerStyle& getStyle() const noexcept { return style; }

    /** Shows these transfer points (x, y in [-1, 1]) in the transfer plot. */
    void setPoints (TransferPoints newPoints);
    const TransferPoints& getPoints() const noexcept { return points; }

    /** Shows the time scope with these two traces (equal lengths, values in [-1, 1]). */
    void setTimeTraces (std::vector<float> x, std::vector<float> y);

    /** Leaves the time scope for the transfer plot. */
    void clearTimeTraces();

    /** Dots (true) or a line (false) for the transfer plot; a change restarts the glow. */
    void setScatter (bool shouldScatter);
    bool isScatter() const noexcept { return scatter; }

    /** The grid's alpha multiplier (see gridStrength); a change redraws at once. */
    void setGridStrength (float strength);
    float getGridStrength() const noexcept { return gridAlphaScale; }

    /** Asks for a repaint at the next vertical blank that is at least 16 ms after the last one. */
    void requestPaint();

    /** Called with every mouse event and the name of its handler ("mouseMove", "mouseDown", ...). */
    std::function<void (const juce::MouseEvent&, const juce::String&)> onMouseEvent;

    //==============================================================================
    // State, for the owner and for tests.

    bool isPointsMode() const noexcept { return pointsMode; }
    bool isTimeMode() const noexcept { return timeMode; }
    const std::vector<float>& getTimeX() const noexcept { return timeX; }
    const std::vector<float>& getTimeY() const noexcept { return timeY; }
    const PlotBounds& getPlotBounds() const noexcept { return bounds; }
    const GlowLayer& getPrimaryGlow() const noexcept { return primaryGlow; }
    const GlowLayer& getSecondaryGlow() const noexcept { return secondaryGlow; }
    const CachedLayer& getBackgroundCache() const noexcept { return backgroundCache; }
    const CachedLayer& getOverlayCache() const noexcept { return overlayCache; }
    const PaintBudget& getPaintBudget() const noexcept { return budget; }
    PaintBudget& getPaintBudget() noexcept { return budget; }
    bool isDegraded() const noexcept { return budget.isDegraded(); }
    bool isPaintPending() const noexcept { return paintPending; }

    /** What the vertical-blank attachment calls: repaints if a paint is pending and at least 16 ms have
        passed since the last repaint it made. Public so a host of the plot can drive it with its own
        clock (high-resolution milliseconds). */
    void handleVerticalBlank (double nowMs);

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

private:
    void updateBounds();
    void invalidateCaches();
    void restartGlowCountdown();
    void forwardMouse (const juce::MouseEvent& e, const char* handlerName);

    // Each returns whether its glow still moves and needs another frame.
    bool paintTransferPlot (juce::Graphics& g, double deadline);
    bool paintTimeScope (juce::Graphics& g, double deadline);
    bool drawTrace (juce::Graphics& g, const juce::Path& path, GlowLayer& layer, GlowLayer::Trace trace,
                    double deadline);

    VisualizerStyle style;
    PlotBounds bounds;

    TransferPoints points;
    bool pointsMode = false;
    bool scatter = false;
    float gridAlphaScale = gridStrength::faint;

    std::vector<float> timeX, timeY;
    bool timeMode = false;

    juce::Path tracePath, secondaryPath;
    GlowLayer primaryGlow, secondaryGlow;
    CachedLayer backgroundCache, overlayCache;
    PaintBudget budget;

    // Frames in a row in which a degraded glow had faded out and only waited for the budget to recover.
    int framesWaitingForFullGlow = 0;

    bool paintPending = false;
    double lastRepaintMs = 0.0;
    std::unique_ptr<FrameCallback> vBlank; // created on the first paint request

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformVisualizer)
};
} // namespace ui_core
