/*
 * Renders one fitted transfer curve, optionally over a cloud of X/Y sample dots, into a fixed 900
 * by 980 RGB image and writes it as a PNG. renderCurvePlot paints in layers: titles, the shared
 * unit-square grid, the scatter, the curve, then a legend row. The curve is therefore drawn over
 * the dots. All placement derives from the one frame rectangle, and the colours other than the two
 * plot colours come from plot_style.
 */
#include "output/CurvePlot.h"

#include "output/PlotFrame.h"

namespace
{
constexpr int imageWidth = 900;
constexpr int imageHeight = 980;
const UnitSquarePlot frame{{110.0f, 150.0f, 760.0f, 760.0f}};

const juce::Colour scatterColour{0xff2f7fd8};
const juce::Colour curveColour{0xffd8432f};

void drawScatter (juce::Graphics& g, const CurvePlotContent& content)
{
    // Samples past the shorter of the two vectors are ignored, so X and Y vectors of unequal
    // length are never read out of range.
    const auto count = std::min (content.scatterX.size(), content.scatterY.size());

    // A periodic signal visits the same few thousand points over and over: one dot per pixel keeps
    // the drawing fast without changing the picture.
    std::vector<bool> drawn ((size_t) (imageWidth * imageHeight), false);
    g.setColour (scatterColour.withAlpha (0.45f));

    for (size_t i = 0; i < count; ++i)
    {
        const auto p = frame.toPixels (content.scatterX[i], content.scatterY[i]).roundToInt();

        // Points that map outside the image are skipped, which also keeps the index below within
        // the mask.
        if (! juce::isPositiveAndBelow (p.x, imageWidth) || ! juce::isPositiveAndBelow (p.y, imageHeight))
            continue;

        // Row-major pixel index: a dot at pixel (120, 3) marks entry 3 * 900 + 120 = 2820.
        const auto index = (size_t) (p.y * imageWidth + p.x);

        if (! drawn[index])
        {
            drawn[index] = true;
            g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (p.toFloat()));
        }
    }
}

/** One row under the subtitle, outside the plot, so it never hides a part of the curve. */
void drawLegend (juce::Graphics& g, const CurvePlotContent& content)
{
    // The row sits at y 112, between the subtitle (drawn from 68 to 98) and the frame's top edge
    // at 150.
    auto row = juce::Rectangle<float> (frame.area.getX(), 112.0f, frame.area.getWidth(), 24.0f);
    g.setFont (plot_style::font (17.0f));

    g.setColour (curveColour);
    g.drawLine (row.getX(), row.getCentreY(), row.getX() + 28.0f, row.getCentreY(), 3.0f);
    g.setColour (plot_style::text);
    g.drawText ("fitted curve", row.removeFromLeft (180.0f).withTrimmedLeft (38.0f),
                juce::Justification::centredLeft);

    // The scatter entry appears only when there are X samples. It uses what is left of the row
    // after the 180-pixel curve entry was removed from its left.
    if (! content.scatterX.empty())
    {
        g.setColour (scatterColour);
        g.fillEllipse (
            juce::Rectangle<float> (8.0f, 8.0f).withCentre ({row.getX() + 14.0f, row.getCentreY()}));
        g.setColour (plot_style::text);
        g.drawText ("X/Y sample pairs", row.withTrimmedLeft (38.0f), juce::Justification::centredLeft);
    }
}
} // namespace

juce::Image renderCurvePlot (const CurvePlotContent& content)
{
    juce::Image image (juce::Image::RGB, imageWidth, imageHeight, true);
    juce::Graphics g (image);
    g.fillAll (plot_style::background);

    plot_style::drawTitles (g, content.title, content.subtitle, imageWidth);

    frame.drawGrid (g);
    drawScatter (g, content);
    frame.drawCurve (g, content.table, curveColour, 2.5f);
    drawLegend (g, content);
    return image;
}

juce::Result writeCurvePlotPng (const juce::File& file, const CurvePlotContent& content)
{
    return writePngFile (file, renderCurvePlot (content));
}
