#include "HostedProbe.h"

#include <gtest/gtest.h>

#include <cstring>

namespace hosted_probe
{
const juce::PluginDescription* description()
{
    static const auto found = []() -> std::unique_ptr<juce::PluginDescription>
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> descriptions;
        format.findAllTypesForFile (descriptions, QUENMARK_VST3_BUNDLE);

        if (descriptions.size() != 1)
            return nullptr;

        return std::make_unique<juce::PluginDescription> (*descriptions[0]);
    }();

    return found.get();
}

std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize)
{
    const auto* found = description();

    if (found == nullptr)
    {
        ADD_FAILURE() << "no plug-in found in " << QUENMARK_VST3_BUNDLE;
        return nullptr;
    }

    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*found, sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

juce::AudioProcessor::BusesLayout layoutOf (juce::AudioChannelSet main, juce::AudioChannelSet side,
                                            juce::AudioChannelSet out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses = {main, side};
    layout.outputBuses = {out};
    return layout;
}

std::vector<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
{
    std::vector<juce::AudioProcessorParameter*> own;

    for (auto* parameter : instance.getParameters())
        if (parameter != instance.getBypassParameter())
            own.push_back (parameter);

    return own;
}

std::vector<float> parameterValues (juce::AudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

bool prepare (juce::AudioPluginInstance& instance, bool withSidechain,
              juce::AudioProcessor::ProcessingPrecision precision, double sampleRate, int maximumBlockSize)
{
    const auto stereo = juce::AudioChannelSet::stereo();
    instance.releaseResources();

    if (! instance.setBusesLayout (
            layoutOf (stereo, withSidechain ? stereo : juce::AudioChannelSet::disabled(), stereo)))
        return false;

    instance.setProcessingPrecision (precision);
    instance.prepareToPlay (sampleRate, maximumBlockSize);
    return instance.getProcessingPrecision() == precision;
}

template <typename Sample>
bool processesBitExactly (juce::AudioPluginInstance& instance, const juce::AudioBuffer<Sample>& input,
                          int start, int numSamples, juce::AudioBuffer<Sample>& block)
{
    const auto numChannels = input.getNumChannels();
    block.setSize (numChannels, numSamples, false, false, true);

    for (int channel = 0; channel < numChannels; ++channel)
        block.copyFrom (channel, 0, input, channel, start, numSamples);

    juce::MidiBuffer midi;
    instance.processBlock (block, midi);

    for (int channel = 0; channel < 2; ++channel)
        if (std::memcmp (block.getReadPointer (channel), input.getReadPointer (channel, start),
                         sizeof (Sample) * (size_t) numSamples) != 0)
            return false;

    return true;
}

template bool processesBitExactly<float> (juce::AudioPluginInstance&, const juce::AudioBuffer<float>&, int,
                                          int, juce::AudioBuffer<float>&);
template bool processesBitExactly<double> (juce::AudioPluginInstance&, const juce::AudioBuffer<double>&, int,
                                           int, juce::AudioBuffer<double>&);
} // namespace hosted_probe
