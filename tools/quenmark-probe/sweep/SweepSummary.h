#pragma once

#include "output/FamilyPlot.h"
#include "sweep/Sweep.h"

/** The summary CSV: a header, then one row per step with its values, static-model error (dB), latency
    (samples the output lags), fit time (s) and preset file, or why the step failed. */
juce::String sweepSummaryCsv (const Sweep& sweep, const std::vector<StepResult>& results);

/** What the family plot shows of the sweep: every step's curve and static-model error. */
FamilyPlotContent sweepFamilyPlot (const Sweep& sweep, const std::vector<StepResult>& results);
