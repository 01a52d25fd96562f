/*
 * Builds the plug-in's parameter layout and reads values back out of the value tree state.
 * createParameterLayout registers each parameter under the header's IDs through two helpers that
 * give every ID version 0. All reads go through readValue, which returns the raw denormalised
 * atomic value; the choice readers round and clamp it into an index before using it.
 */
#include "Parameters.h"

#include <cmath>
#include <iterator>

namespace params
{
namespace
{
    std::unique_ptr<juce::AudioParameterFloat> makeFloat (const char* id, const char* name, float min,
                                                          float max, float interval, float defaultValue)
    {
        return std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID{id, 0}, name, juce::NormalisableRange<float> (min, max, interval),
            defaultValue);
    }

    std::unique_ptr<juce::AudioParameterChoice>
    makeChoice (const char* id, const char* name, const juce::StringArray& choices, int defaultIndex)
    {
        return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{id, 0}, name, choices,
                                                             defaultIndex);
    }
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Choice defaults are indices: Mean, 64k, tfunc and 2k. Capture Length's four entries line up
    // by position with captureLengthSamples, and Time Window's five with timeWindowSamples.
    layout.add (
        makeFloat (scaleX, "Scale X", -36.0f, 36.0f, 0.01f, 0.0f),
        makeFloat (scaleY, "Scale Y", -36.0f, 36.0f, 0.01f, 0.0f),
        makeFloat (latencyX, "Latency X", 0.0f, 512.0f, 0.01f, 0.0f),
        makeFloat (latencyY, "Latency Y", 0.0f, 512.0f, 0.01f, 0.0f),
        std::make_unique<juce::AudioParameterInt> (juce::ParameterID{smoothing, 0}, "Smoothing", 1, 100, 50),
        makeChoice (captureAlgorithm, "Capture Algorithm", {"ODR", "Mean"}, 1),
        makeChoice (captureLength, "Capture Length", {"16k", "32k", "64k", "128k"}, 2),
        makeChoice (visualizationMode, "Visualization Mode", {"tfunc", "time"}, 0),
        makeChoice (timeWindow, "Time Window", {"500", "1k", "2k", "4k", "8k"}, 2));

    return layout;
}

float readValue (const juce::AudioProcessorValueTreeState& state, const char* id)
{
    const auto* value = state.getRawParameterValue (id);
    jassert (value != nullptr);
    // An unknown ID yields 0 in release builds rather than a null dereference; debug builds stop
    // at the assertion.
    return value != nullptr ? value->load() : 0.0f;
}

int readChoiceIndex (const juce::AudioProcessorValueTreeState& state, const char* id, int numChoices)
{
    // Rounding comes before clamping: with four choices a raw 2.6 gives 3, and 7 also gives 3.
    return juce::jlimit (0, numChoices - 1, (int) std::roundf (readValue (state, id)));
}

int readSmoothing (const juce::AudioProcessorValueTreeState& state)
{
    return (int) readValue (state, smoothing);
}

int readCaptureLengthSamples (const juce::AudioProcessorValueTreeState& state)
{
    const auto index = readChoiceIndex (state, captureLength, (int) std::size (captureLengthSamples));
    return captureLengthSamples[index];
}
} // namespace params
