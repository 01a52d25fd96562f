#pragma once

#include "measure/MeasureSettings.h"
#include "measure/Recording.h"

/** Finds the delay of the recording's output behind its input and sets it as settings.fit.latencyX
    (output late) or latencyY (input late), reporting it on standard error. A generated signal's
    broadband lead-in settles which of the sine's equal correlation peaks is meant; a recording is
    searched where the fit reads it. Fails when the output does not correlate with the input. */
juce::Result applyDetectedLatency (MeasureSettings& settings, const Recording& recording);
