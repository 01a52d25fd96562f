/*
 * Helpers shared by the processor tests: they read and set parameters, build buffers of distinct
 * samples, copy the capture ring's newest pairs and flush the message loop.
 */
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace processor_test
{
std::vector<float> parameterValues (juce::AudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

void setNonDefaultValues (juce::AudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 0.8f : 0.1f);
}

void setParameter (PluginAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    // The value is given in the parameter's own range and converted to 0...1 first; captureLength
    // 0.0f, for example, is the range's own 0, not the normalised 0.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

template <typename Sample>
juce::AudioBuffer<Sample> makeNumberedBuffer (int numChannels, int numSamples)
{
    juce::AudioBuffer<Sample> buffer (numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, (Sample) ((channel + 1) * 1000 + i));

    return buffer;
}

// Explicit instantiations let other test files call the template defined here with float and
// double samples.
template juce::AudioBuffer<float> makeNumberedBuffer<float> (int, int);
template juce::AudioBuffer<double> makeNumberedBuffer<double> (int, int);

Pairs readLatestPairs (PluginAudioProcessor& processor, int n)
{
    Pairs pairs{std::vector<double> ((size_t) n), std::vector<double> ((size_t) n)};
    processor.captureRing.readLatest (pairs.x.data(), pairs.y.data(), n);
    return pairs;
}

void drainMessageQueue()
{
    // The callback holds its own reference to the flag, so it can still run after a failed wait
    // has left this function.
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    ASSERT_TRUE (pumpUntil ([&] { return delivered->load(); }));
}
} // namespace processor_test
