#pragma once

#include "ui_core/visualizer/VisualizerStyle.h"

namespace ui_core
{
/** Where the plot sits in its component: the outer rectangle (inside the margins, filled with the
    background) and the plot rectangle inside it (inset by the corner radius), onto which [-1, 1] maps. */
struct PlotBounds
{
    juce::Rectangle<float> outer, plot;

    bool operator== (const PlotBounds&) const = default;
};

/** The bounds of the plot in a component of the given size; sizes never go below 0. */
PlotBounds computePlotBounds (const VisualizerStyle& style, float width, float height);

/** A transfer point (x, y) in [-1, 1] in component coordinates: -1 at the left and the bottom of the
    plot, +1 at the right and the top. Values outside [-1, 1] map outside the plot. */
inline juce::Point<double> mapToPlot (juce::Rectangle<float> plot, double x, double y) noexcept
{
    const auto r = plot.toDouble();
    return {r.getX() + ((x + 1.0) / 2.0) * r.getWidth(), r.getY() + (1.0 - (y + 1.0) / 2.0) * r.getHeight()};
}

/** An opacity in 0..1 as an alpha byte, rounded to nearest with halves up: 0 at or below 0 (and for
    NaN), 255 at or above 1. The product is taken in double: in float, 0.7f * 255 (178.49999...) becomes
    178.5 and would round up to 179. */
inline juce::uint8 alphaByte (float alpha) noexcept
{
    if (! (alpha > 0.0f))
        return 0;
    if (alpha >= 1.0f)
        return 255;
    return (juce::uint8) std::lround ((double) alpha * 255.0);
}

/** The colour with an alpha byte computed by alphaByte(). */
inline juce::Colour withAlphaRounded (juce::Colour colour, float alpha) noexcept
{
    return colour.withAlpha (alphaByte (alpha));
}
} // namespace ui_core
