#pragma once

#include "measure/MeasureSettings.h"
#include "measure/Recording.h"

/** The test signal played through built-in devices and plug-ins: the broadband lead-in, then the
    sine for the given number of seconds. */
std::vector<float> generateTestSignal (const MeasureSettings& s);

/** Plays the test signal through the built-in device. */
juce::Result recordBuiltin (const MeasureSettings& s, Recording& recording);

/** Reads channel 0 of the input and output recordings, which must match in rate and length. */
juce::Result recordFiles (const MeasureSettings& s, Recording& recording);

/** Plays the test signal through the plug-in, with its parameters set once it is prepared. */
juce::Result recordPlugin (const MeasureSettings& s, Recording& recording);
