#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** What a curve plot shows: a fitted table over an optional cloud of X/Y pairs, both normalised. */
struct CurvePlotContent
{
    juce::String title;
    juce::String subtitle;
    std::vector<double> table;
    std::vector<float> scatterX, scatterY;
};

/** Draws the plot on a -1...1 grid: light background, grid every 0.25, labelled axes, the pairs as
    translucent dots and the curve as a bold line, with a legend. */
juce::Image renderCurvePlot (const CurvePlotContent& content);

/** Renders the plot and writes it as a PNG, atomically. */
juce::Result writeCurvePlotPng (const juce::File& file, const CurvePlotContent& content);
