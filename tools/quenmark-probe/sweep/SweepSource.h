// What a sweep measures, checked once before its steps run.
#pragma once

#include "sweep/Sweep.h"

/** Names the sweep's source for file names, preset names and titles, and checks that it can be
    measured, so that a wrong source fails once instead of in every step: a plug-in must load and have
    the parameters to vary (each then shows under the plug-in's own name); an audio interface must open
    with the ports or channels asked for. failureCode is set to the exit code a failure calls for. */
juce::Result resolveSweepSource (Sweep& sweep, int& failureCode);
