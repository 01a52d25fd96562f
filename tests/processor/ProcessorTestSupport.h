#pragma once

#include "MessageLoop.h"
#include "processor/PluginAudioProcessor.h"

#include <functional>
#include <vector>

namespace processor_test
{
/** Plain copy of every parameter's normalised value, in host order. */
std::vector<float> parameterValues (juce::AudioProcessor& processor);

/** Moves every parameter away from its default, so that a restore that resets anything shows. */
void setNonDefaultValues (juce::AudioProcessor& processor);

/** Sets a parameter by ID to a denormalised value, as a host or the editor would. */
void setParameter (PluginAudioProcessor& processor, const char* id, float value);

/** A buffer whose channel c holds (c + 1) * 1000 + i at sample i, so every sample is distinct. */
template <typename Sample>
juce::AudioBuffer<Sample> makeNumberedBuffer (int numChannels, int numSamples);

/** The newest n captured pairs, oldest first. */
struct Pairs
{
    std::vector<double> x, y;
};
Pairs readLatestPairs (PluginAudioProcessor& processor, int n);

/** Delivers everything posted to the message loop so far: messages run in the order they were
    posted, so once a marker posted now has run, so has everything before it. */
void drainMessageQueue();
} // namespace processor_test
