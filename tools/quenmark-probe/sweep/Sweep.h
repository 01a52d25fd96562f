#pragma once

#include "measure/MeasureSettings.h"
#include "sweep/SweepPlan.h"

/** A sweep as read from its options: the source, what varies and where the results go. */
struct Sweep
{
    SourceKind kind = SourceKind::builtin;
    juce::String source;      // as file and preset names show it: "tanh", a plug-in's name
    juce::String sourceTitle; // as the plot's title shows it
    std::vector<Variation> variations;
    std::vector<SweepStep> steps;
    juce::StringArray sharedArguments; // the measure options every step gets
    MeasureSettings shared;            // the same, read
    juce::File outDir, pngFile, csvFile;
    juce::String artist; // in file names, when given
    int jobs = 1;
};

/** What one step gave. */
struct StepResult
{
    bool measured = false;
    juce::String failure;
    double staticModelErrorDb = 0.0;
    bool polarityInverted = false;
    double latency = 0.0; // samples the output lags the input (negative: leads)
    double fitSeconds = 0.0;
    juce::File preset;
    std::vector<double> table;
};
