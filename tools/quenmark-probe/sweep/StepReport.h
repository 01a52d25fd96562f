// What a step's measure process reported.
#pragma once

#include "sweep/ProcessPool.h"
#include "sweep/Sweep.h"

/** Reads the figures of measure's summary line into result: static-model error, latency, fit time.
    The latency is the whole delay measure detected, where it did, else the one it applied. False when
    the output holds no summary line. */
bool readMeasureSummary (const ProcessOutcome& outcome, StepResult& result);

/** Lines of a step's standard error that start with prefix, without it. */
juce::StringArray linesStartingWith (const juce::String& err, const juce::String& prefix);

/** Why a step's measurement failed, in measure's own words where it gave them. */
juce::String measureFailure (const ProcessOutcome& outcome);
