#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The look the tool's plots share: light background, quiet grid, dark text. */
namespace plot_style
{
inline const juce::Colour background{0xffffffff};
inline const juce::Colour grid{0xffe2e5ea};
inline const juce::Colour axis{0xff8a929e};
inline const juce::Colour text{0xff1d232b};

juce::Font font (float height, bool bold = false);

/** The plot's title and, below it, a quieter subtitle, across the top of an image this wide. */
void drawTitles (juce::Graphics& g, const juce::String& title, const juce::String& subtitle, int imageWidth);
} // namespace plot_style

/** A square plot of normalised transfer curves: x and y from -1 to 1 mapped onto area. */
class UnitSquarePlot
{
public:
    explicit UnitSquarePlot (juce::Rectangle<float> plotArea)
        : area (plotArea)
    {
    }

    juce::Point<float> toPixels (double x, double y) const;

    /** Grid lines every 0.25 with the axes emphasised, labels every 0.5 and the axis titles, placed
        to the left of and below the area. */
    void drawGrid (juce::Graphics& g) const;

    /** The table as a path with two vertices per pixel of width, clipped to the area, in colour. */
    void drawCurve (juce::Graphics& g, const std::vector<double>& table, juce::Colour colour,
                    float thickness) const;

    const juce::Rectangle<float> area;
};

/** Writes the image as a PNG, atomically. */
juce::Result writePngFile (const juce::File& file, const juce::Image& image);
