/*
 * Renders a fitted transfer curve as a 900 x 980 PNG chart with a title, a subtitle, a square grid
 * over -1...1 on both axes, the X/Y pairs as translucent dots, the curve and a one-row legend.
 * renderCurvePlot paints these layers in that order onto a white RGB image, so the curve covers
 * the dots. writeCurvePlotPng renders the whole image before it touches any file, then hands the
 * PNG encoding to writeFileAtomically. Every helper maps data through toPixels, so plotArea alone
 * fixes where the data lands.
 */
#include "CurvePlot.h"

#include "OutputFiles.h"
#include "TableFunctions.h"

#include "ui_core/tokens/EmbeddedTypefaces.h"

namespace
{
constexpr int imageWidth = 900;
constexpr int imageHeight = 980;
constexpr int plotSize = 760;
// The square's left edge at 110 px leaves room for the rotated Y label and the tick labels, and
// its top at 150 px clears the title, the subtitle and the legend row.
const juce::Rectangle<float> plotArea{110.0f, 150.0f, (float) plotSize, (float) plotSize};

const juce::Colour background{0xffffffff};
const juce::Colour gridColour{0xffe2e5ea};
const juce::Colour axisColour{0xff8a929e};
const juce::Colour textColour{0xff1d232b};
const juce::Colour scatterColour{0xff2f7fd8};
const juce::Colour curveColour{0xffd8432f};

juce::Font font (float height, bool bold = false)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height,
                       bold ? juce::Font::bold : juce::Font::plain);
}

juce::Point<float> toPixels (double x, double y)
{
    // Both axes share one scale, half the plot's width per unit, so -1...1 fills the square; Y is
    // negated because image rows grow downwards. Example: (0, 0) lands at (490, 530) and (1, 1) at
    // (870, 150).
    const auto scale = plotArea.getWidth() * 0.5f;
    return {plotArea.getCentreX() + (float) x * scale, plotArea.getCentreY() - (float) y * scale};
}

void drawGrid (juce::Graphics& g)
{
    g.setFont (font (17.0f));

    // Nine lines per direction, 0.25 apart from -1 to 1; i == 4 is the zero line, drawn thicker in
    // the axis colour.
    for (int i = 0; i <= 8; ++i)
    {
        const auto v = -1.0 + 0.25 * i;
        const auto isAxis = i == 4;
        const auto left = toPixels (-1.0, v), right = toPixels (1.0, v);
        const auto bottom = toPixels (v, -1.0), top = toPixels (v, 1.0);

        g.setColour (isAxis ? axisColour : gridColour);
        g.drawLine ({left, right}, isAxis ? 1.5f : 1.0f);
        g.drawLine ({bottom, top}, isAxis ? 1.5f : 1.0f);

        // Only every other line is labelled: -1.0, -0.5, 0.0, 0.5 and 1.0 under the plot, and
        // right-aligned in a 60-pixel box that ends 10 px left of it.
        if (i % 2 == 0)
        {
            const auto label = juce::String (v, 1);
            g.setColour (textColour);
            g.drawText (label,
                        juce::Rectangle<float> (60.0f, 20.0f).withCentre (bottom.translated (0.0f, 20.0f)),
                        juce::Justification::centred);
            g.drawText (label, juce::Rectangle<float> (left.x - 70.0f, left.y - 10.0f, 60.0f, 20.0f),
                        juce::Justification::centredRight);
        }
    }

    g.setColour (axisColour);
    g.drawRect (plotArea, 1.5f);

    g.setColour (textColour);
    g.setFont (font (19.0f));
    g.drawText (
        "X (device input, normalised)",
        juce::Rectangle<float> (plotArea.getX(), plotArea.getBottom() + 34.0f, plotArea.getWidth(), 26.0f),
        juce::Justification::centred);

    // The save state undoes the transform on return; the text is laid out centred on the origin,
    // then turned a quarter turn anticlockwise and moved to x = 28, level with the plot's centre.
    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi)
                        .translated (28.0f, plotArea.getCentreY()));
    g.drawText ("Y (device output, normalised)",
                juce::Rectangle<float> (-plotArea.getHeight() * 0.5f, -13.0f, plotArea.getHeight(), 26.0f),
                juce::Justification::centred);
}

void drawScatter (juce::Graphics& g, const CurvePlotContent& content)
{
    // Only indices present in both vectors are plotted, so the tail of the longer one is ignored.
    const auto count = std::min (content.scatterX.size(), content.scatterY.size());

    // A periodic signal visits the same few thousand points over and over: one dot per pixel keeps
    // the drawing fast without changing the picture.
    std::vector<bool> drawn ((size_t) (imageWidth * imageHeight), false);
    g.setColour (scatterColour.withAlpha (0.45f));

    for (size_t i = 0; i < count; ++i)
    {
        const auto p = toPixels (content.scatterX[i], content.scatterY[i]).roundToInt();

        // The test is against the whole image, not the plot, so a point slightly beyond ±1 still
        // gets a dot outside the frame; a point that rounds off the image is skipped before it can
        // index past the bitmap.
        if (! juce::isPositiveAndBelow (p.x, imageWidth) || ! juce::isPositiveAndBelow (p.y, imageHeight))
            continue;

        // Row-major index into the image-sized bitmap: pixel (490, 530) is entry 530 * 900 + 490 =
        // 477490.
        const auto index = (size_t) (p.y * imageWidth + p.x);

        if (! drawn[index])
        {
            drawn[index] = true;
            g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (p.toFloat()));
        }
    }
}

void drawCurve (juce::Graphics& g, const std::vector<double>& table)
{
    // With fewer than two table points no curve is drawn, but the grid, dots and legend still are.
    if (table.size() < 2)
        return;

    juce::Path curve;

    // One vertex per horizontal pixel keeps the path light; the table is far denser than the plot.
    const auto steps = (size_t) plotSize * 2;

    // steps + 1 = 1521 samples from x = -1 to x = 1 inclusive, each 2/1520 apart, with y read
    // through lookUpTable.
    for (size_t i = 0; i <= steps; ++i)
    {
        const auto x = -1.0 + 2.0 * (double) i / (double) steps;
        const auto p = toPixels (x, lookUpTable (table, x));

        if (i == 0)
            curve.startNewSubPath (p);
        else
            curve.lineTo (p);
    }

    juce::Graphics::ScopedSaveState saved (g);
    // Clipping to the frame plus 2 px keeps a curve that leaves -1...1 off the labels and legend,
    // while the 2.5 px stroke along the border stays whole.
    g.reduceClipRegion (plotArea.expanded (2.0f).toNearestInt());
    g.setColour (curveColour);
    g.strokePath (curve,
                  juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

/** One row under the subtitle, outside the plot, so it never hides a part of the curve. */
void drawLegend (juce::Graphics& g, const CurvePlotContent& content)
{
    auto row = juce::Rectangle<float> (plotArea.getX(), 112.0f, plotArea.getWidth(), 24.0f);
    g.setFont (font (17.0f));

    g.setColour (curveColour);
    g.drawLine (row.getX(), row.getCentreY(), row.getX() + 28.0f, row.getCentreY(), 3.0f);
    g.setColour (textColour);
    // removeFromLeft shrinks row itself, so the pairs entry below starts 180 px further right, at
    // x = 290.
    g.drawText ("fitted curve", row.removeFromLeft (180.0f).withTrimmedLeft (38.0f),
                juce::Justification::centredLeft);

    if (! content.scatterX.empty())
    {
        g.setColour (scatterColour);
        g.fillEllipse (
            juce::Rectangle<float> (8.0f, 8.0f).withCentre ({row.getX() + 14.0f, row.getCentreY()}));
        g.setColour (textColour);
        g.drawText ("X/Y sample pairs", row.withTrimmedLeft (38.0f), juce::Justification::centredLeft);
    }
}
} // namespace

juce::Image renderCurvePlot (const CurvePlotContent& content)
{
    juce::Image image (juce::Image::RGB, imageWidth, imageHeight, true);
    juce::Graphics g (image);
    g.fillAll (background);

    g.setColour (textColour);
    g.setFont (font (28.0f, true));
    // With one line allowed, a long title or subtitle stays on a single row, squeezed or cut to
    // fit between the 30 px margins.
    g.drawFittedText (content.title, 30, 24, imageWidth - 60, 40, juce::Justification::centredLeft, 1);
    g.setFont (font (19.0f));
    g.setColour (textColour.withAlpha (0.75f));
    g.drawFittedText (content.subtitle, 30, 68, imageWidth - 60, 30, juce::Justification::centredLeft, 1);

    drawGrid (g);
    drawScatter (g, content);
    drawCurve (g, content.table);
    drawLegend (g, content);
    return image;
}

juce::Result writeCurvePlotPng (const juce::File& file, const CurvePlotContent& content)
{
    const auto image = renderCurvePlot (content);

    return writeFileAtomically (file,
                                [&] (const juce::File& temporary)
                                {
                                    juce::FileOutputStream stream (temporary);
                                    juce::PNGImageFormat png;

                                    // A failed open or encode returns false to
                                    // writeFileAtomically; the flush comes first so that the
                                    // stream's status also covers the buffered bytes.
                                    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
                                        return false;

                                    stream.flush();
                                    return stream.getStatus().wasOk();
                                });
}
