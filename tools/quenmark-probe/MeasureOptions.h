#pragma once

#include "Arguments.h"
#include "MeasureSettings.h"

/** The options of the measure command. */
const std::vector<OptionSpec>& measureOptionSpecs();

/** Reads and cross-checks measure's options as the measure command does, without measuring: false,
    with args.failed() set, on the first problem. */
bool readMeasureSettings (Arguments& args, MeasureSettings& settings);
