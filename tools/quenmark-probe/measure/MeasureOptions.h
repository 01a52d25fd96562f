#pragma once

#include "options/Arguments.h"
#include "measure/MeasureSettings.h"

/** The names --length takes, in the order of the captureLength choice. */
extern const juce::StringArray captureLengthNames;

/** The options of the measure command. */
const std::vector<OptionSpec>& measureOptionSpecs();

/** Reads and cross-checks measure's options as the measure command does, without measuring: false,
    with args.failed() set, on the first problem. */
bool readMeasureSettings (Arguments& args, MeasureSettings& settings);

/** About how much memory a measurement with these settings holds at its peak, in bytes: the signal
    played and what came back, for every second of it. */
juce::int64 measurementMemoryBytes (const MeasureSettings& settings);

/** The memory the measurements of one command may hold together: half of the machine's. */
juce::int64 measurementMemoryBudget();

/** "1.8 GB", "350 MB". */
juce::String memoryText (juce::int64 bytes);
