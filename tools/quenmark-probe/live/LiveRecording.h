#pragma once

#include "measure/MeasureSettings.h"
#include "measure/Recording.h"

/** Plays the test signal out of an audio interface and records the unit's return (and the loopback
    of the sent signal, with --reference), then checks the capture and aligns it by the lead-in.

    Refuses, with what to change, a silent or clipping return, dropouts and a delay it cannot find.
    On success the recording holds the lead-in and the sine as X (the sent signal, or the loopback)
    and Y (the return), aligned to the whole sample; the fraction is left to the latency detection.
    Sets settings.sampleRate to the device's rate.
*/
juce::Result recordLive (MeasureSettings& settings, Recording& recording);
