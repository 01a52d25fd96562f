#pragma once

#include "ui_core/visualizer/PlotGeometry.h"

namespace ui_core
{
/** One line of the plot's grid: its position in the plot (0 at the left or bottom edge, 1 at the right
    or top), the colour and alpha byte it is drawn with. */
struct GridLine
{
    double position = 0.0;
    juce::Colour colour;
};

/** The grid lines of one axis, centre to edges as the style classes them (centre, major every
    gridMajorEvery lines from the centre, minor), with the alpha scaled by strength and capped at 1.
    Positions step by spacing from 0, leaving out the plot's edges; at most 100 lines. */
std::vector<GridLine> gridLines (const VisualizerStyle& style, double spacing, float strength);

/** Fills the outer rectangle with the background and draws the grid over it when the style enables it. */
void drawPlotBackground (juce::Graphics& g, const VisualizerStyle& style, const PlotBounds& bounds,
                         double gridSpacing, float gridStrength);

/** The grid alone: one-pixel vertical lines, then horizontal ones, then the outline of the outer
    rectangle, clipped to its rounded shape. */
void drawGrid (juce::Graphics& g, const VisualizerStyle& style, const PlotBounds& bounds, double spacing,
               float strength);
} // namespace ui_core
