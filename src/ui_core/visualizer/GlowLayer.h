#pragma once

#include "ui_core/visualizer/VisualizerStyle.h"

#include <cstdint>
#include <vector>

namespace ui_core
{
/** The glow of one trace: a persistent half-resolution "phosphor" image that fades every frame, takes in
    the newest trace, spreads by blurring and is drawn stretched over the plot, like the afterglow of an
    oscilloscope's beam.
*/
struct GlowLayer
{
    /** Which of the style's traces a layer draws. */
    enum class Trace
    {
        primary,  // the transfer plot and the scope's X trace
        secondary // the scope's Y trace
    };

    /** Frames the plot keeps repainting after new data, so the afterglow can fade. */
    static constexpr int framesAfterChange = 30;

    /** The largest phosphor side in pixels (half the plot's size in component pixels); a larger plot
        draws its traces without glow. */
    static constexpr int maxPhosphorSide = 4096;

    juce::Colour colour;
    float thickness = 0.0f; // trace width in component pixels
    float intensity = 0.0f;
    float spread = 0.0f,
          spreadScale = 0.0f; // the margin around the plot is thickness * (1 + spread * spreadScale)
    float alphaFactor = 1.0f;

    juce::Image phosphor;          // null until the first glow frame
    juce::Rectangle<float> region; // the component area the phosphor covers
    int framesRemaining = 0;

    /** Whether the last frame left the phosphor exactly as it found it. */
    bool unchanged = false;

    /** Whether the last frame also wrote the trace: the glow has reached its rest, and further frames of
        the same path would draw the same picture. */
    bool resting = false;

    /** Whether the plot must keep painting this layer for its glow to move on. */
    bool isSettling() const noexcept { return framesRemaining > 0 || ! resting; }

    /** Takes the colour, widths and glow settings of its trace from the style; a new width or spread
        restarts the repaint countdown. */
    void refresh (const VisualizerStyle& style, Trace trace);

    /** Forgets the phosphor image and its region; the next frame starts a new one. */
    void dropImage();

    std::vector<uint8_t> lastFrame; // the phosphor's pixels after the previous frame, packed

    /** The last trace rendered at half resolution and what it was rendered from. */
    struct TraceCache
    {
        juce::Image image;
        juce::Path path;
        juce::Rectangle<float> region;
        juce::Colour colour;
        float width = 0.0f;
    } traceCache;
};

/** How strongly a layer writes its trace into the phosphor: alphaFactor * intensity, kept within
    [0.01, 1]. */
float glowStrength (const GlowLayer& layer) noexcept;

/** The gain of a trace added to the phosphor, out of 256: 100 + trunc (50 * strength). */
int glowGain (float strength) noexcept;

/** The width of a trace written into the phosphor: (strength * 0.8 + 0.8) * thickness. */
float glowStrokeWidth (float strength, float thickness) noexcept;

/** Draws a path through the layer's glow pipeline: fade the phosphor, add the path (unless `degraded` or
    the high-resolution millisecond clock has reached `deadlineMs`), blur, and composite it stretched over
    the plot with its margin. The caller strokes the sharp core line on top. A new plot position or size
    restarts the phosphor with a single stroke of the path. An empty path or region draws nothing.
    Returns whether the glow still moves, so that the next frame would differ (see isSettling). */
bool drawGlow (GlowLayer& layer, juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> plotBounds,
               bool degraded, double deadlineMs);
} // namespace ui_core
