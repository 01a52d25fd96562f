#pragma once

#include "measure/MeasureSettings.h"

#include <vector>

/** What the tool plays out of an audio interface, and where its parts lie.

    Half a second of silence, in which the return's noise floor is recorded; the broadband lead-in and
    the sine of the generated test signal; a 10 ms fade-out of the sine; silence while the slowest
    return the tool accepts arrives. The lead-in fades in over 10 ms too, so that neither end clicks
    in a unit or a speaker.
*/
struct LiveSignal
{
    std::vector<float> samples;
    int silenceLength = 0; // before the lead-in
    int fittedLength = 0;  // lead-in and sine, the part the fit reads, from silenceLength on
    int soundLength = 0;   // up to the end of the fade-out
    int longestDelay = 0;  // the largest round trip searched, in samples
};

LiveSignal generateLiveSignal (const MeasureSettings& s);

/** The largest round trip through an interface that the tool looks for, in seconds: buffers of a few
    thousand samples on both sides and the converters fit in it at any rate. */
inline constexpr double longestLiveDelaySeconds = 0.25;
