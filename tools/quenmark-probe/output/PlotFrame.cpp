/*
 * Holds the drawing shared by the curve and family plots: font and titles, the mapping of the
 * -1...1 square onto a pixel area, its grid, the curve drawn from a table, and the PNG write. Grid
 * and curve both place points through toPixels, so changing it moves both together. Callers draw
 * the grid first so that curves lie on top of it.
 */
#include "output/PlotFrame.h"

#include "output/OutputFiles.h"
#include "measure/TableFunctions.h"

juce::Font plot_style::font (float height, bool bold)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height,
                       bold ? juce::Font::bold : juce::Font::plain);
}

void plot_style::drawTitles (juce::Graphics& g, const juce::String& title, const juce::String& subtitle,
                             int imageWidth)
{
    g.setColour (text);
    g.setFont (font (28.0f, true));
    g.drawFittedText (title, 30, 24, imageWidth - 60, 40, juce::Justification::centredLeft, 1);
    g.setFont (font (19.0f));
    g.setColour (text.withAlpha (0.75f));
    g.drawFittedText (subtitle, 30, 68, imageWidth - 60, 30, juce::Justification::centredLeft, 1);
}

juce::Point<float> UnitSquarePlot::toPixels (double x, double y) const
{
    // The area must be square, since one scale taken from the width serves both axes. y is negated
    // because pixel rows grow downward. With the 760 px frame at (110, 150), the point (0.5, 0.5)
    // maps to (680, 340).
    const auto scale = area.getWidth() * 0.5f;
    return {area.getCentreX() + (float) x * scale, area.getCentreY() - (float) y * scale};
}

void UnitSquarePlot::drawGrid (juce::Graphics& g) const
{
    g.setFont (plot_style::font (17.0f));

    for (int i = 0; i <= 8; ++i)
    {
        // i runs from 0 to 8, so v steps through -1, -0.75, ... up to 1. At i = 4, v is 0 and the
        // line is drawn as an axis.
        const auto v = -1.0 + 0.25 * i;
        const auto isAxis = i == 4;
        const auto left = toPixels (-1.0, v), right = toPixels (1.0, v);
        const auto bottom = toPixels (v, -1.0), top = toPixels (v, 1.0);

        g.setColour (isAxis ? plot_style::axis : plot_style::grid);
        g.drawLine ({left, right}, isAxis ? 1.5f : 1.0f);
        g.drawLine ({bottom, top}, isAxis ? 1.5f : 1.0f);

        // Even i label -1.0, -0.5, 0.0, 0.5 and 1.0, each with one decimal.
        if (i % 2 == 0)
        {
            const auto label = juce::String (v, 1);
            g.setColour (plot_style::text);
            g.drawText (label,
                        juce::Rectangle<float> (60.0f, 20.0f).withCentre (bottom.translated (0.0f, 20.0f)),
                        juce::Justification::centred);
            g.drawText (label, juce::Rectangle<float> (left.x - 70.0f, left.y - 10.0f, 60.0f, 20.0f),
                        juce::Justification::centredRight);
        }
    }

    g.setColour (plot_style::axis);
    g.drawRect (area, 1.5f);

    g.setColour (plot_style::text);
    g.setFont (plot_style::font (19.0f));
    g.drawText ("X (device input, normalised)",
                juce::Rectangle<float> (area.getX(), area.getBottom() + 34.0f, area.getWidth(), 26.0f),
                juce::Justification::centred);

    // The saved state restores the transform when the function returns, so nothing drawn
    // afterwards is rotated.
    juce::Graphics::ScopedSaveState saved (g);
    // Rotating a quarter turn counter-clockwise and moving the origin 82 px left of the area, at
    // its vertical centre, draws the Y title reading upward and centred on the area.
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi)
                        .translated (area.getX() - 82.0f, area.getCentreY()));
    g.drawText ("Y (device output, normalised)",
                juce::Rectangle<float> (-area.getHeight() * 0.5f, -13.0f, area.getHeight(), 26.0f),
                juce::Justification::centred);
}

void UnitSquarePlot::drawCurve (juce::Graphics& g, const std::vector<double>& table, juce::Colour colour,
                                float thickness) const
{
    // A table with fewer than two entries draws nothing.
    if (table.size() < 2)
        return;

    juce::Path curve;

    // One vertex per half pixel keeps the path light; the table is far denser than the plot.
    const auto steps = (size_t) area.getWidth() * 2;

    for (size_t i = 0; i <= steps; ++i)
    {
        // x sweeps from -1 to 1 in steps + 1 points. For the 760 px area that is 1520 steps of 2 /
        // 1520, and lookUpTable supplies each y.
        const auto x = -1.0 + 2.0 * (double) i / (double) steps;
        const auto p = toPixels (x, lookUpTable (table, x));

        if (i == 0)
            curve.startNewSubPath (p);
        else
            curve.lineTo (p);
    }

    juce::Graphics::ScopedSaveState saved (g);
    // Clipping to the area plus 2 px stops parts of the curve beyond ±1 from running over the
    // labels, while a thick line along the edge stays whole.
    g.reduceClipRegion (area.expanded (2.0f).toNearestInt());
    g.setColour (colour);
    g.strokePath (
        curve, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Result writePngFile (const juce::File& file, const juce::Image& image)
{
    return writeFileAtomically (file,
                                [&] (const juce::File& temporary)
                                {
                                    juce::FileOutputStream stream (temporary);
                                    juce::PNGImageFormat png;

                                    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
                                        return false;

                                    // The PNG counts as written only if the flushed stream reports
                                    // no error. Returning false hands the failure to
                                    // writeFileAtomically.
                                    stream.flush();
                                    return stream.getStatus().wasOk();
                                });
}
