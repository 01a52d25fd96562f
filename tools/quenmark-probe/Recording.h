#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** What went into a device (X) and what came out of it (Y), sample for sample. */
struct Recording
{
    std::vector<float> input;
    std::vector<float> output;
    double sampleRate = 48000.0;
    juce::String device;
    juce::String signal; // how the input came about, for titles

    /** Leading samples of a generated signal that are its broadband lead-in (0 for recordings). */
    int leadInLength = 0;
};

/** The largest absolute sample value; 0 for silence. */
float peakOf (const std::vector<float>& samples);
