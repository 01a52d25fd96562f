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
