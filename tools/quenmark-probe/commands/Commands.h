#pragma once

#include <juce_core/juce_core.h>

/** The tool's commands. Each takes the arguments after its name and returns the exit code. */
int runMeasure (const juce::StringArray& args);
int runInspect (const juce::StringArray& args);
int runApply (const juce::StringArray& args);
int runParams (const juce::StringArray& args);
int runDevices (const juce::StringArray& args);
int runSweep (const juce::StringArray& args);

/** Exit codes: bad options (usage) and bad input or a failed operation. */
inline constexpr int exitUsage = 2;
inline constexpr int exitFailure = 1;

/** Prints one line "quenmark-probe <command>: <message>" on standard error and returns code. */
int reportFailure (const juce::String& command, const juce::String& message, int code);
