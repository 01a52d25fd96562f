#pragma once

#include <juce_core/juce_core.h>

#include <optional>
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

    /** For a live device: the whole samples by which the output was already moved ahead to align it
        with the input (its round trip). Only a fraction of a sample is then left to detect. */
    std::optional<int> alignedDelay;

    /** Said in the summary after the fit's figures (a live device's noise floor). */
    juce::String summaryNote;
};

/** The newest n samples: the span the fit reads. */
std::vector<float> newestSamples (const std::vector<float>& samples, int n);

/** The largest absolute sample value; 0 for silence. */
float peakOf (const std::vector<float>& samples);
