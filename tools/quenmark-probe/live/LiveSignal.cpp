/*
 * Builds the sample buffer played out of the interface. It starts with silence, then the lead-in
 * faded in, then the sine with a faded tail, then trailing silence. The lengths of these parts are
 * recorded so that capture and fitting can find them.
 */
#include "live/LiveSignal.h"

#include "TestSignal.h"

#include <cmath>

namespace
{
constexpr double silenceSeconds = 0.5;
constexpr double fadeSeconds = 0.01;

/** A raised-cosine gain from 0 to 1 over n samples, at sample i. */
float fadeGain (int i, int n)
{
    // The half-sample offset keeps the gain strictly between 0 and 1. Reversing the index, as the
    // fade-out does, mirrors the curve exactly.
    const auto s = std::sin (0.5 * juce::MathConstants<double>::pi * (i + 0.5) / n);
    return (float) (s * s);
}
} // namespace

LiveSignal generateLiveSignal (const MeasureSettings& s)
{
    LiveSignal live;
    // At 48 kHz this gives 480 samples; the minimum of 1 keeps fadeGain from dividing by zero at
    // tiny rates.
    const auto fadeLength = std::max (1, juce::roundToInt (fadeSeconds * s.sampleRate));
    const auto sineLength = juce::roundToInt (s.seconds * s.sampleRate);
    live.silenceLength = juce::roundToInt (silenceSeconds * s.sampleRate);
    live.fittedLength = broadbandLeadInLength + sineLength;
    live.longestDelay = juce::roundToInt (longestLiveDelaySeconds * s.sampleRate);

    auto leadIn = generateBroadbandLeadIn (s.levelDb);

    // The bound guards against a lead-in shorter than the fade.
    for (int i = 0; i < std::min (fadeLength, (int) leadIn.size()); ++i)
        leadIn[(size_t) i] *= fadeGain (i, fadeLength);

    // The sine runs on for the fade-out, so the fitted part ends at full level.
    auto sine = generateSine (s.frequency, s.levelDb, s.sampleRate, sineLength + fadeLength);

    for (int i = 0; i < fadeLength; ++i)
        sine[(size_t) (sineLength + i)] *= fadeGain (fadeLength - 1 - i, fadeLength);

    live.samples.assign ((size_t) live.silenceLength, 0.0f);
    live.samples.insert (live.samples.end(), leadIn.begin(), leadIn.end());
    live.samples.insert (live.samples.end(), sine.begin(), sine.end());
    live.soundLength = (int) live.samples.size();
    // The trailing silence is added after soundLength is taken, so it counts only in samples. At
    // 48 kHz this adds 12000 samples for the slowest return.
    live.samples.resize (live.samples.size() + (size_t) live.longestDelay, 0.0f);
    return live;
}
