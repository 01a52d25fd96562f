#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** One step of a sweep as the family plot shows it. */
struct FamilyStep
{
    juce::String setting;  // for the legend, e.g. "drive 2.5"
    juce::String tick;     // short name under the step axis
    int group = 0;         // consecutive steps of one group are joined in the error plot
    bool measured = false; // false for a step that failed
    std::vector<double> table;
    double staticModelErrorDb = 0.0;
};

struct FamilyPlotContent
{
    juce::String title, subtitle;
    juce::String stepAxisTitle;    // what the ticks under the error plot name
    std::vector<FamilyStep> steps; // in step order
};

/** The colour of a step at position 0...1 from the first to the last: a perceptually even ramp from
    dark violet over blue and green to yellow-green (viridis, stopped short of its pale yellow end,
    which would vanish on the white background). */
juce::Colour stepColour (double position);

/** The transfer curves of every measured step in one square plot, coloured from first to last step,
    and beside it the static-model error against the step with the limit above which a device is not
    static, over a legend of the settings. */
juce::Image renderFamilyPlot (const FamilyPlotContent& content);
