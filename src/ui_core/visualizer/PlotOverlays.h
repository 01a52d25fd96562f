#pragma once

#include "ui_core/visualizer/PlotGeometry.h"

namespace ui_core
{
/** Draws what lies over the data: the vignette inside the outer rectangle, then the edge fade between the
    outer rectangle and the component's edges, each when the style enables it. */
void drawPlotOverlays (juce::Graphics& g, const VisualizerStyle& style, const PlotBounds& bounds,
                       juce::Rectangle<float> component);

/** Whether the style draws any overlay at all. */
bool hasPlotOverlays (const VisualizerStyle& style);

/** A rectangle inside the outer rectangle that the overlays leave untouched (possibly empty), so the
    cached overlay need not be composited there. */
juce::Rectangle<int> overlayFreeArea (const VisualizerStyle& style, const PlotBounds& bounds);
} // namespace ui_core
