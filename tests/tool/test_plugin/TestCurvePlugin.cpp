#include "TestCurveDevice.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cmath>

namespace
{
/** A distortion with an exactly known curve and delay, for measuring through the plug-in host. */
class TestCurveProcessor final : public juce::AudioProcessor
{
public:
    TestCurveProcessor()
        : juce::AudioProcessor (createBuses())
    {
        addParameter (drive = new juce::AudioParameterFloat (
                          juce::ParameterID{"drive", 1}, "Drive",
                          juce::NormalisableRange<float> (test_curve::minDrive, test_curve::maxDrive),
                          test_curve::defaultDrive));
    }

    const juce::String getName() const override { return "Quenmark Test Curve"; }

    void prepareToPlay (double, int) override { history = {}; }
    void releaseResources() override {}

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        const auto out = layouts.getMainOutputChannelSet();
        const auto in = layouts.getMainInputChannelSet();
        return (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo()) &&
               (in == out || getBusCount (true) == 0);
    }

    using AudioProcessor::processBlock;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        const auto whole = (int) test_curve::delaySamples;
        const auto fraction = test_curve::delaySamples - whole;
        const auto gain = (double) drive->get();

        for (int c = 0; c < std::min (buffer.getNumChannels(), maxChannels); ++c)
        {
            auto* samples = buffer.getWritePointer (c);
            auto& past = history[(size_t) c];

            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                // past[k] holds x[n - k]; the delayed input lies between x[n - whole] and x[n - whole - 1].
                std::move_backward (past.begin(), past.end() - 1, past.end());
                past[0] = samples[i];
                const auto delayed =
                    (1.0 - fraction) * past[(size_t) whole] + fraction * past[(size_t) whole + 1];
                samples[i] = (float) std::tanh (gain * delayed);
            }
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
    /** Stereo in and out; with test_curve::noInputVariable set, a generator without any input. */
    static BusesProperties createBuses()
    {
        auto buses = BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);

        if (juce::SystemStats::getEnvironmentVariable (test_curve::noInputVariable, {}).isEmpty())
            buses = buses.withInput ("Input", juce::AudioChannelSet::stereo(), true);

        return buses;
    }

    static constexpr int maxChannels = 2;
    juce::AudioParameterFloat* drive = nullptr;
    std::array<std::array<double, 8>, maxChannels> history{};
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TestCurveProcessor();
}
