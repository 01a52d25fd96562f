#pragma once

#include "BuiltinDevices.h"
#include "measure/HostDriver.h"
#include "live/LiveSettings.h"

#include "processor/Parameters.h"

/** Everything the measure command was asked to do, read and checked from its options. */
struct MeasureSettings
{
    juce::String builtinName, pluginPath;
    juce::File inputFile, outputFile;
    juce::StringArray pluginParameters;
    double drive = defaultTanhDrive;
    double frequency = 100.0, levelDb = 0.0, seconds = 0.0, sampleRate = 48000.0;
    int blockSize = 512;
    FitSettings fit;
    bool detectLatency = false;
    juce::File presetFile, pngFile, csvFile;
    bool hasArtist = false;
    juce::String artist;
    LiveSettings live;

    int captureLength() const { return params::captureLengthSamples[fit.lengthIndex]; }
};

/** The sample rates the generated test signal and an audio interface may run at, in Hz. */
inline constexpr double lowestSampleRate = 8000.0;
inline constexpr double highestSampleRate = 384000.0;

/** The largest latency, in samples, that the processor compensates and detection searches. */
inline constexpr int maxLatency = 512;
