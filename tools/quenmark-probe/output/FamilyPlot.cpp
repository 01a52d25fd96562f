/*
 * Draws a whole sweep as one 1640 by 980 image. On the left, the fitted curves of every measured
 * step share one square plot. On the upper right, each step's static-model error is plotted
 * against a dB axis with the static limit as a dashed line. Below that sits a legend of the step
 * settings. Each step takes its colour from stepColour by its position in the sweep, so its curve,
 * error dot and legend entry match. renderFamilyPlot computes the dB range once and passes it to
 * the axis, limit and error drawers, so grid labels, limit line and dots share one scale.
 */
#include "output/FamilyPlot.h"

#include "measure/FitQuality.h"
#include "output/PlotFrame.h"

#include <cmath>

namespace
{
constexpr int imageWidth = 1640;
constexpr int imageHeight = 980;
const UnitSquarePlot curvePlot{{110.0f, 150.0f, 760.0f, 760.0f}};
const juce::Rectangle<float> errorArea{1060.0f, 150.0f, 540.0f, 340.0f};
const juce::Rectangle<float> legendArea{980.0f, 600.0f, 630.0f, 340.0f};

const juce::Colour failedColour{0xff9aa1ab};
const juce::Colour limitColour{0xffd8432f};

/** viridis at ten evenly spaced positions. */
const juce::Colour viridis[]{juce::Colour (0xff440154), juce::Colour (0xff482878), juce::Colour (0xff3e4a89),
                             juce::Colour (0xff31688e), juce::Colour (0xff26828e), juce::Colour (0xff1f9e89),
                             juce::Colour (0xff35b779), juce::Colour (0xff6dcd59), juce::Colour (0xffb4de2c),
                             juce::Colour (0xfffde725)};

// With fewer than two steps, every step takes the ramp's start. Otherwise step i of n sits at i /
// (n - 1), so five steps take positions 0, 0.25, 0.5, 0.75 and 1.
juce::Colour colourOf (const FamilyPlotContent& content, size_t step)
{
    const auto count = content.steps.size();
    return stepColour (count < 2 ? 0.0 : (double) step / (double) (count - 1));
}

/** The dB range of the error plot: every measured error and the static limit, in whole tens. */
juce::Range<double> errorRange (const FamilyPlotContent& content)
{
    // Starting from the limit keeps the limit line inside the range, even when no step was
    // measured.
    auto low = staticDeviceLimitDb, high = staticDeviceLimitDb;

    for (const auto& step : content.steps)
        if (step.measured)
        {
            low = std::min (low, step.staticModelErrorDb);
            high = std::max (high, step.staticModelErrorDb);
        }

    // Adds 5 dB of margin on each side, then rounds outward to tens. If the lowest value (limit
    // included) is -42 and the highest -18, floor(-4.7) * 10 = -50 and ceil(-1.3) * 10 = -10. The
    // length is at least 10, so errorY never divides by zero.
    return {10.0 * std::floor ((low - 5.0) / 10.0), 10.0 * std::ceil ((high + 5.0) / 10.0)};
}

float stepX (size_t step, size_t count)
{
    // Each step takes the centre of an equal slot. With 4 steps, step 0 sits at 1/8 of the width
    // and step 3 at 7/8.
    return errorArea.getX() + errorArea.getWidth() * ((float) step + 0.5f) / (float) count;
}

float errorY (double db, juce::Range<double> range)
{
    // Maps the range start to the bottom edge and the range end to the top, linearly; dB values
    // outside the range land outside the area.
    return errorArea.getBottom() -
           errorArea.getHeight() * (float) ((db - range.getStart()) / range.getLength());
}

void drawCurves (juce::Graphics& g, const FamilyPlotContent& content)
{
    curvePlot.drawGrid (g);

    // In step order, so that the last step lies on top.
    for (size_t i = 0; i < content.steps.size(); ++i)
        if (content.steps[i].measured)
            curvePlot.drawCurve (g, content.steps[i].table, colourOf (content, i), 2.5f);

    g.setColour (plot_style::text);
    g.setFont (plot_style::font (19.0f, true));
    g.drawText ("Fitted curves", curvePlot.area.withHeight (30.0f).translated (0.0f, -38.0f),
                juce::Justification::centredLeft);
}

void drawErrorAxes (juce::Graphics& g, const FamilyPlotContent& content, juce::Range<double> range)
{
    const auto count = content.steps.size();
    // Ranges longer than 100 dB get a line every 20 dB so the labels do not crowd. The extra 0.5
    // in the loop condition lets the last value still pass despite floating-point sums.
    const auto dbStep = range.getLength() > 100.0 ? 20.0 : 10.0;
    g.setFont (plot_style::font (17.0f));

    for (auto db = range.getStart(); db <= range.getEnd() + 0.5; db += dbStep)
    {
        const auto y = errorY (db, range);
        g.setColour (plot_style::grid);
        g.drawHorizontalLine (juce::roundToInt (y), errorArea.getX(), errorArea.getRight());
        g.setColour (plot_style::text);
        g.drawText (juce::String (juce::roundToInt (db)),
                    juce::Rectangle<float> (errorArea.getX() - 70.0f, y - 10.0f, 60.0f, 20.0f),
                    juce::Justification::centredRight);
    }

    // Step names where they fit, otherwise every so many: as far apart as the widest name needs.
    auto widest = 40.0f;

    for (const auto& step : content.steps)
        widest = std::max (widest, g.getCurrentFont().getStringWidthFloat (step.tick) + 16.0f);

    // Labels every k-th step, where k is how many slots the widest name needs. For example, 30
    // steps whose widest name is 60 px, on the 540 px area, give ceil(30 * 60 / 540) = ceil(3.33)
    // = 4.
    const auto every = std::max<size_t> (
        1, (size_t) std::ceil ((double) count * (double) widest / (double) errorArea.getWidth()));
    // A shown label may spread over the slots of the steps it skips, with at least 56 px per slot.
    // drawFittedText squeezes a longer name to 70% width before cutting it.
    const auto labelWidth = std::max (widest, 56.0f);

    for (size_t i = 0; i < count; i += every)
    {
        const auto x = stepX (i, count);
        g.setColour (plot_style::grid);
        g.drawVerticalLine (juce::roundToInt (x), errorArea.getY(), errorArea.getBottom());
        g.setColour (plot_style::text);
        g.drawFittedText (content.steps[i].tick,
                          juce::Rectangle<float> (labelWidth * (float) every, 20.0f)
                              .withCentre ({x, errorArea.getBottom() + 18.0f})
                              .toNearestInt(),
                          juce::Justification::centred, 1, 0.7f);
    }

    g.setColour (plot_style::axis);
    g.drawRect (errorArea, 1.5f);

    g.setColour (plot_style::text);
    g.setFont (plot_style::font (19.0f, true));
    g.drawText ("Static-model error (dB) by step", errorArea.withHeight (30.0f).translated (0.0f, -38.0f),
                juce::Justification::centredLeft);
    g.setFont (plot_style::font (19.0f));
    g.drawText (
        content.stepAxisTitle,
        juce::Rectangle<float> (errorArea.getX(), errorArea.getBottom() + 34.0f, errorArea.getWidth(), 26.0f),
        juce::Justification::centred);
}

void drawLimit (juce::Graphics& g, juce::Range<double> range)
{
    const auto y = errorY (staticDeviceLimitDb, range);
    const float dashes[]{8.0f, 6.0f};
    g.setColour (limitColour);
    g.drawDashedLine ({errorArea.getX(), y, errorArea.getRight(), y}, dashes, 2, 1.5f);
    g.setFont (plot_style::font (16.0f));

    // Below the line, clear of the crosses of failed steps along the top edge.
    g.drawText (
        "not static above " + juce::String (juce::roundToInt (staticDeviceLimitDb)) + " dB",
        juce::Rectangle<float> (errorArea.getX() + 8.0f, y + 3.0f, errorArea.getWidth() - 16.0f, 20.0f),
        juce::Justification::centredRight);
}

void drawErrors (juce::Graphics& g, const FamilyPlotContent& content, juce::Range<double> range)
{
    const auto count = content.steps.size();

    // Consecutive measured steps of one group form a line.
    g.setColour (plot_style::axis);

    // The lines are drawn before the dots, so the dots cover the line ends. A failed step, or a
    // change of group, breaks the line.
    for (size_t i = 1; i < count; ++i)
    {
        const auto& a = content.steps[i - 1];
        const auto& b = content.steps[i];

        if (a.measured && b.measured && a.group == b.group)
            g.drawLine (stepX (i - 1, count), errorY (a.staticModelErrorDb, range), stepX (i, count),
                        errorY (b.staticModelErrorDb, range), 1.5f);
    }

    for (size_t i = 0; i < count; ++i)
    {
        const auto x = stepX (i, count);

        if (content.steps[i].measured)
        {
            const auto dot = juce::Rectangle<float> (11.0f, 11.0f)
                                 .withCentre ({x, errorY (content.steps[i].staticModelErrorDb, range)});
            g.setColour (colourOf (content, i));
            g.fillEllipse (dot);
            // The ring in the background colour keeps overlapping dots of neighbouring steps
            // apart.
            g.setColour (plot_style::background);
            g.drawEllipse (dot, 1.0f);
        }
        else
        {
            // A failed step has no error to show: a cross at the top edge marks it.
            const auto y = errorArea.getY() + 12.0f;
            g.setColour (failedColour);
            g.drawLine (x - 6.0f, y - 6.0f, x + 6.0f, y + 6.0f, 2.0f);
            g.drawLine (x - 6.0f, y + 6.0f, x + 6.0f, y - 6.0f, 2.0f);
        }
    }
}

/** The settings with their colours, in columns; a long sweep gets the ramp with its first and last
    settings instead. */
void drawLegend (juce::Graphics& g, const FamilyPlotContent& content)
{
    constexpr float rowHeight = 24.0f;
    constexpr int columns = 2;
    // (340 - 34) / 24 = 12.75, truncated to 12 rows per column, so up to 24 steps are listed by
    // name.
    const auto rowsPerColumn = (size_t) ((legendArea.getHeight() - 34.0f) / rowHeight);
    const auto count = content.steps.size();

    g.setColour (plot_style::text);
    g.setFont (plot_style::font (19.0f, true));
    g.drawText ("Steps, first to last", legendArea.withHeight (26.0f), juce::Justification::centredLeft);
    g.setFont (plot_style::font (16.0f));
    const auto body = legendArea.withTrimmedTop (34.0f);

    if (count <= rowsPerColumn * columns)
    {
        const auto columnWidth = body.getWidth() / columns;

        for (size_t i = 0; i < count; ++i)
        {
            const auto& step = content.steps[i];
            // Entries fill the first column from top to bottom, then the second. Index 13, for
            // example, lands in column 13 / 12 = 1, row 13 % 12 = 1.
            const auto row = juce::Rectangle<float> (body.getX() + columnWidth * (float) (i / rowsPerColumn),
                                                     body.getY() + rowHeight * (float) (i % rowsPerColumn),
                                                     columnWidth - 12.0f, rowHeight);
            g.setColour (step.measured ? colourOf (content, i) : failedColour);
            g.drawLine (row.getX(), row.getCentreY(), row.getX() + 28.0f, row.getCentreY(), 3.0f);
            g.setColour (step.measured ? plot_style::text : failedColour);
            // Entries are numbered from 1; a failed step is greyed and marked " (failed)".
            g.drawFittedText (
                juce::String ((int) i + 1) + ". " + step.setting + (step.measured ? "" : " (failed)"),
                row.withTrimmedLeft (38.0f).toNearestInt(), juce::Justification::centredLeft, 1, 0.8f);
        }

        return;
    }

    // Past 24 steps the legend shows a colour bar instead. Since count exceeds 24 here, front()
    // and back() always exist.
    const auto bar = body.withHeight (22.0f);
    juce::ColourGradient ramp (stepColour (0.0), bar.getTopLeft(), stepColour (1.0), bar.getTopRight(),
                               false);

    // Eight stops at k/9 between the two end colours make the bar follow the same viridis ramp as
    // the steps, rather than a straight blend of its ends.
    for (int k = 1; k < 9; ++k)
        ramp.addColour (k / 9.0, stepColour (k / 9.0));

    g.setGradientFill (ramp);
    g.fillRect (bar);
    g.setColour (plot_style::text);
    const auto labels = bar.translated (0.0f, 28.0f);
    g.drawText ("1. " + content.steps.front().setting, labels, juce::Justification::centredLeft);
    g.drawText (juce::String ((int) count) + ". " + content.steps.back().setting, labels,
                juce::Justification::centredRight);
}
} // namespace

juce::Colour stepColour (double position)
{
    // The ramp is used up to 0.85 of viridis, where it is still dark enough to read on white.
    constexpr auto last = (int) std::size (viridis) - 1;
    // The position is clamped to 0...1 and scaled onto the ten-entry table, up to 0.85 * 9 = 7.65.
    // Position 0.5 gives t = 3.825, which blends entry 3 toward entry 4 by 0.825.
    const auto t = juce::jlimit (0.0, 1.0, position) * 0.85 * last;
    // The min keeps k + 1 a valid index even if t reached the last entry; with the 0.85 scale, t
    // stops at 7.65.
    const auto k = std::min ((int) t, last - 1);
    return viridis[k].interpolatedWith (viridis[k + 1], (float) (t - k));
}

juce::Image renderFamilyPlot (const FamilyPlotContent& content)
{
    juce::Image image (juce::Image::RGB, imageWidth, imageHeight, true);
    juce::Graphics g (image);
    g.fillAll (plot_style::background);

    plot_style::drawTitles (g, content.title, content.subtitle, imageWidth);
    drawCurves (g, content);

    const auto range = errorRange (content);
    drawErrorAxes (g, content, range);
    drawLimit (g, range);
    drawErrors (g, content, range);
    drawLegend (g, content);
    return image;
}
