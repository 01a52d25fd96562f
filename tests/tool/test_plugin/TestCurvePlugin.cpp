/*
 * A JUCE audio processor whose output is tanh of drive times the input delayed by a fractional
 * number of samples, with drive and delay exposed as host parameters. Each channel keeps a ring of
 * past inputs, long enough for the largest delay plus one interpolation neighbour. Per sample,
 * processBlock writes the new input into the ring, reads the two neighbours of the delayed
 * position, blends them linearly and shapes the result. Construction and prepareToPlay both clear
 * the rings and the shared write index. Whether an input bus exists is decided once, from an
 * environment variable, when the processor is built.
 */
#include "TestCurveDevice.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
/** A distortion with an exactly known curve and a delay in samples, for measuring through the plug-in
    host. */
class TestCurveProcessor final : public juce::AudioProcessor
{
public:
    // The bus layout comes from createBuses, which is static because the base constructor needs it
    // before the object exists.
    TestCurveProcessor()
        : juce::AudioProcessor (createBuses())
    {
        // addParameter gives ownership to the processor; the raw pointers stay valid for its
        // lifetime and are read at the start of each block.
        addParameter (drive = new juce::AudioParameterFloat (
                          juce::ParameterID{"drive", 1}, "Drive",
                          juce::NormalisableRange<float> (test_curve::minDrive, test_curve::maxDrive),
                          test_curve::defaultDrive));
        addParameter (delay = new juce::AudioParameterFloat (
                          juce::ParameterID{"delay", 1}, "Delay",
                          juce::NormalisableRange<float> (0.0f, test_curve::maxDelay),
                          test_curve::defaultDelay,
                          juce::AudioParameterFloatAttributes().withLabel ("samples")));
        clearHistory();
    }

    const juce::String getName() const override { return "Quenmark Test Curve"; }

    void prepareToPlay (double, int) override { clearHistory(); }
    void releaseResources() override {}

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        const auto out = layouts.getMainOutputChannelSet();
        const auto in = layouts.getMainInputChannelSet();
        // The output may be mono or stereo. The input must match it, unless there is no input bus
        // at all, as in the generator variant.
        return (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo()) &&
               (in == out || getBusCount (true) == 0);
    }

    using AudioProcessor::processBlock;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        const auto delaySamples = (double) delay->get();
        // Truncation splits the delay into whole and fractional parts: the default 3.37 gives
        // whole 3 and fraction 0.37.
        const auto whole = (size_t) delaySamples;
        const auto fraction = delaySamples - (double) whole;
        const auto gain = (double) drive->get();
        // Channels past the second are left untouched.
        const auto channels = std::min (buffer.getNumChannels(), maxChannels);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            for (int c = 0; c < channels; ++c)
            {
                // The delayed input lies between x[n - whole] and x[n - whole - 1].
                auto& past = history[(size_t) c];
                // The sample is written before it is read, so a delay of 0 returns the current
                // input.
                past[writeIndex] = buffer.getSample (c, i);
                // With delay 3.37 this gives 0.63 x[n-3] + 0.37 x[n-4]. Adding historyLength
                // before the modulo keeps the unsigned index from wrapping below zero.
                const auto delayed =
                    (1.0 - fraction) * past[(writeIndex + historyLength - whole) % historyLength] +
                    fraction * past[(writeIndex + historyLength - whole - 1) % historyLength];
                buffer.setSample (c, i, (float) std::tanh (gain * delayed));
            }

            // All channels share one write index, which advances once per sample after every
            // channel has been processed.
            writeIndex = (writeIndex + 1) % historyLength;
        }
    }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    void clearHistory()
    {
        for (auto& past : history)
            past.assign (historyLength, 0.0);

        writeIndex = 0;
    }

    /** Stereo in and out; with test_curve::noInputVariable set, a generator without any input. */
    static BusesProperties createBuses()
    {
        auto buses = BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);

        if (juce::SystemStats::getEnvironmentVariable (test_curve::noInputVariable, {}).isEmpty())
            buses = buses.withInput ("Input", juce::AudioChannelSet::stereo(), true);

        return buses;
    }

    static constexpr int maxChannels = 2;
    // 514 entries hold x[n-513], the farther neighbour needed at the largest delay of 512.
    static constexpr size_t historyLength = (size_t) test_curve::maxDelay + 2;
    juce::AudioParameterFloat* drive = nullptr;
    juce::AudioParameterFloat* delay = nullptr;
    std::array<std::vector<double>, maxChannels> history{};
    size_t writeIndex = 0;
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TestCurveProcessor();
}
