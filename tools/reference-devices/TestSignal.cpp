#include "TestSignal.h"

#include <cmath>
#include <juce_core/juce_core.h>

std::vector<float> generateSine (double frequency, double levelDb, double sampleRate, int numSamples)
{
    const auto amplitude = std::pow (10.0, levelDb / 20.0);
    const auto step = 2.0 * juce::MathConstants<double>::pi * frequency / sampleRate;
    std::vector<float> samples ((size_t) numSamples);

    // The phase comes from the sample index, not from a running sum, so long signals do not drift.
    for (int i = 0; i < numSamples; ++i)
        samples[(size_t) i] = (float) (amplitude * std::sin (step * i));

    return samples;
}
