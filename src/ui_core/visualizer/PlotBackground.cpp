/*
 * Paints the plot's backdrop: the background fill, rounded when the style has a corner radius,
 * then optionally the grid and an outline. gridLines computes a single list of positions and
 * colours. drawGrid uses that list for both axes, measuring positions from the left for x and from
 * the bottom for y.
 */
#include "ui_core/visualizer/PlotBackground.h"

namespace ui_core
{
namespace
{
    constexpr int maxGridLines = 100;
    constexpr double edgeTolerance = 0.001;

    bool near (double a, double b) noexcept
    {
        return std::abs (a - b) < edgeTolerance;
    }
} // namespace

std::vector<GridLine> gridLines (const VisualizerStyle& style, double spacing, float strength)
{
    std::vector<GridLine> lines;

    // Also rejects NaN and negative spacing. With zero spacing, c would stay on the skipped edge
    // at 0 and the loop would never end.
    if (! (spacing > 0.0))
        return lines;

    const auto classAlpha = [&] (juce::Colour colour, float alpha)
    { return withAlphaRounded (colour, juce::jmin (alpha * strength, 1.0f)); };

    // Positions accumulate, so 0.1 steps reach 0.9999999999999999 rather than 1; the tolerance skips
    // both edges all the same.
    auto indexFromCentre = -juce::roundToInt (0.5 / spacing);

    // indexFromCentre starts at minus the steps to the centre, so it is 0 at 0.5 when spacing
    // divides 0.5. With spacing 0.1 it runs from -5 to 5, and gridMajorEvery 2 makes the lines at
    // 0.1, 0.3, 0.7 and 0.9 major.
    for (double c = 0.0; c <= 1.0 && (int) lines.size() < maxGridLines; c += spacing, ++indexFromCentre)
    {
        if (near (c, 0.0) || near (c, 1.0))
            continue;

        juce::Colour colour;
        // The centre class is tested first, so the line at 0.5 takes the centre colour even when
        // its index would also make it major.
        if (near (c, 0.5))
            colour = classAlpha (style.gridCentreColour, style.gridCentreAlpha);
        else if (style.gridMajorEvery >= 1 && std::abs (indexFromCentre) % style.gridMajorEvery == 0)
            colour = classAlpha (style.gridMajorColour, style.gridMajorAlpha);
        else
            colour = classAlpha (style.gridMinorColour, style.gridMinorAlpha);

        lines.push_back ({c, colour});
    }

    return lines;
}

void drawPlotBackground (juce::Graphics& g, const VisualizerStyle& style, const PlotBounds& bounds,
                         double gridSpacing, float gridStrength)
{
    g.setColour (style.background);

    if (style.cornerRadius > 0.0f)
        g.fillRoundedRectangle (bounds.outer, style.cornerRadius);
    else
        g.fillRect (bounds.outer);

    if (style.gridEnabled)
        drawGrid (g, style, bounds, gridSpacing, gridStrength);
}

void drawGrid (juce::Graphics& g, const VisualizerStyle& style, const PlotBounds& bounds, double spacing,
               float strength)
{
    if (! (spacing > 0.0))
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    const auto& outer = bounds.outer;
    const auto plot = bounds.plot.toDouble();

    if (style.cornerRadius > 0.0f)
    {
        juce::Path clip;
        clip.addRoundedRectangle (outer, style.cornerRadius);
        g.reduceClipRegion (clip);
    }

    const auto lines = gridLines (style, spacing, strength);

    for (const auto& line : lines)
    {
        // Truncating to int puts each one-pixel line on a whole column so it stays sharp; lines
        // span the full outer height, past the plot's inset.
        const auto x = (int) (plot.getX() + line.position * plot.getWidth());
        g.setColour (line.colour);
        g.fillRect (juce::Rectangle<float> ((float) x, outer.getY(), 1.0f, outer.getHeight()));
    }

    for (const auto& line : lines)
    {
        // Subtracting from 1 flips the axis so that position 0 lies at the plot's bottom edge.
        const auto y = (int) (plot.getY() + (1.0 - line.position) * plot.getHeight());
        g.setColour (line.colour);
        g.fillRect (juce::Rectangle<float> (outer.getX(), (float) y, outer.getWidth(), 1.0f));
    }

    // The outline; Rectangle::reduced keeps its size at or above 0.
    const auto t = style.gridBorderThickness;
    const auto outlineColour =
        withAlphaRounded (style.gridBorderColour, juce::jmin (style.gridBorderAlpha * strength, 1.0f));

    // The outline is skipped when its thickness is 0 or its scaled alpha rounds to 0. Insetting by
    // half the thickness keeps the stroke inside outer, and the radius shrinks by the same half,
    // floored at 0.
    if (t > 0.0f && ! outlineColour.isTransparent())
    {
        g.setColour (outlineColour);
        g.drawRoundedRectangle (outer.reduced (t / 2.0f), juce::jmax (style.cornerRadius - t / 2.0f, 0.0f),
                                t);
    }
}
} // namespace ui_core
