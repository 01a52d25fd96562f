#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace ui_core
{
/** Rebuilds the path of the transfer plot: in Segments mode one line through the points in order, in
    Scatter mode a dot per point (a tiny sub-path that the stroke's round caps turn into a dot). Points
    with a NaN or infinite coordinate are left out; with fewer than two points the path stays empty. */
void buildTransferPath (juce::Path& path, const std::vector<juce::Point<double>>& points,
                        juce::Rectangle<float> plot, bool scatter);

/** Every how many samples the scope draws a point: about four points per horizontal pixel at most. */
int scopeDecimationStep (int numValues, float plotWidth) noexcept;

/** Rebuilds the path of one scope trace across the plot: time runs left to right, +1 is at the top and 0
    on the centre line; values are clamped to [-1, 1] and NaN values left out. The last sample always
    ends the path at the plot's right edge. Fewer than two values give an empty path. */
void buildScopePath (juce::Path& path, const std::vector<float>& values, juce::Rectangle<float> plot);
/** A copy of a path of straight lines with the points that make no visible difference left out, for
    stroking: every left-out point lies within `tolerance` of the lines that remain (the ends of each
    sub-path and every turn beyond the tolerance stay). Sub-paths shorter than `dotTolerance` are dots;
    a dot within dotTolerance of the last dot kept is left out. */
void simplifyForStroke (const juce::Path& path, juce::Path& simplified, float tolerance, float dotTolerance);

/** Strokes a trace with curved joints and round ends, simplified to a quarter of a display pixel first:
    thousands of sub-pixel segments cost the rasteriser far more than they show. */
void strokeTrace (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width);
} // namespace ui_core
