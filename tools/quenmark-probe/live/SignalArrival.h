#pragma once

#include <vector>

/** Where a known burst arrives in a recording: the whole-sample delay of its best match. */
struct SignalArrival
{
    enum class Outcome
    {
        found,
        notFound,  // no delay in the range matches the burst well
        ambiguous, // two delays match nearly equally (an echo, or two paths)
    };

    Outcome outcome = Outcome::notFound;
    int delay = 0;
    int otherDelay = 0; // the second match, when ambiguous
    double confidence = 0.0;
    bool inverted = false; // the burst arrives turned over: the unit inverts polarity
};

/** Searches delays 0...maxDelay for burst in recording, from recording[start] on, by normalised
    cross-correlation (computed by FFT, so a range of a quarter second costs milliseconds).

    A broadband burst matches its delayed copy at one delay only, even through a nonlinear unit; a
    best match at the end of the range lies beyond it. A unit that inverts polarity matches with a
    negative correlation, so matches are judged by the correlation's magnitude.
*/
SignalArrival findSignalArrival (const std::vector<float>& burst, const std::vector<float>& recording,
                                 int start, int maxDelay);
