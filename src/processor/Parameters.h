#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in's parameter IDs, their layout and the rules for reading their values. */
namespace params
{
inline constexpr const char* scaleX = "scaleX";
inline constexpr const char* scaleY = "scaleY";
inline constexpr const char* latencyX = "latencyX";
inline constexpr const char* latencyY = "latencyY";
inline constexpr const char* smoothing = "smoothing";
inline constexpr const char* captureAlgorithm = "captureAlgorithm";
inline constexpr const char* captureLength = "captureLength";
inline constexpr const char* visualizationMode = "visualizationMode";
inline constexpr const char* timeWindow = "timeWindow";

/** Sample counts selected by the captureLength choice, index 0...3. */
inline constexpr int captureLengthSamples[] = {16384, 32768, 65536, 131072};

/** Samples shown by the time scope for the timeWindow choice, index 0...4. */
inline constexpr int timeWindowSamples[] = {500, 1024, 2048, 4096, 8192};

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** Current value of a float or int parameter, denormalised. */
float readValue (const juce::AudioProcessorValueTreeState& state, const char* id);

/** A choice parameter's raw value, rounded and clamped into 0...numChoices - 1. */
int readChoiceIndex (const juce::AudioProcessorValueTreeState& state, const char* id, int numChoices);

/** The smoothing window, truncated to an int. */
int readSmoothing (const juce::AudioProcessorValueTreeState& state);

/** The number of pairs the current captureLength choice asks for. */
int readCaptureLengthSamples (const juce::AudioProcessorValueTreeState& state);
} // namespace params
