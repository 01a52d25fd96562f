#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/** The built plug-in bundle, loaded through JUCE's own VST3 hosting as a DAW would load it. */
namespace hosted_probe
{
/** The bundle's plug-in, found once per program; nullptr when the bundle does not hold exactly one. */
const juce::PluginDescription* description();

/** A new instance created for the given rate and block size; nullptr (and a test failure) when the
    bundle cannot be loaded. */
std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate = 48000.0, int blockSize = 512);

juce::AudioProcessor::BusesLayout layoutOf (juce::AudioChannelSet main, juce::AudioChannelSet side,
                                            juce::AudioChannelSet out);

/** The plug-in's own parameters, without the wrapper's private bypass parameter. */
std::vector<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance);

/** Plain copy of every parameter's normalised value, in host order. */
std::vector<float> parameterValues (juce::AudioProcessor& processor);

/** Releases the instance and prepares it again, as a host does between runs: stereo in and out, the
    sidechain stereo or disabled, in the given precision. False when the layout is refused. */
bool prepare (juce::AudioPluginInstance& instance, bool withSidechain,
              juce::AudioProcessor::ProcessingPrecision precision, double sampleRate, int maximumBlockSize);

/** Copies numSamples samples of every channel of input, from start on, into block (resized without
    reallocating where it can), processes block and tells whether the main output (channels 0 and 1)
    came out as the main input went in, bit for bit. */
template <typename Sample>
bool processesBitExactly (juce::AudioPluginInstance& instance, const juce::AudioBuffer<Sample>& input,
                          int start, int numSamples, juce::AudioBuffer<Sample>& block);
} // namespace hosted_probe
