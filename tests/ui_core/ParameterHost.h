/*
 * A bare AudioProcessor whose one real job is to own an AudioProcessorValueTreeState built from
 * layout(); every other override is an empty stub. The tree holds two float parameters, "scaleX"
 * and "scaleY", each from -36 to 36 in 0.1 steps with defaults 0 and 3, and an int parameter
 * "smoothing" from 1 to 1024 with default 8. setValue lets tests move a parameter by its plain
 * value the way a host would.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace widget_test
{
/** Just enough of a processor to own a parameter tree. */
struct ParameterHost : public juce::AudioProcessor
{
    // The tree state needs the processor it belongs to, which is why it is built in the
    // initializer list; nullptr means it has no undo manager.
    ParameterHost()
        : state (*this, nullptr, "PARAMETERS", layout())
    {
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout l;
        l.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID{"scaleX", 1}, "Scale X", juce::NormalisableRange<float> (-36.0f, 36.0f, 0.1f),
            0.0f));
        l.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID{"scaleY", 1}, "Scale Y", juce::NormalisableRange<float> (-36.0f, 36.0f, 0.1f),
            3.0f));
        l.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID{"smoothing", 1}, "Smoothing", 1,
                                                          1024, 8));
        return l;
    }

    void setValue (const juce::String& id, float plainValue)
    {
        auto* p = state.getParameter (id);
        // The id must be one of those in layout(). The plain value is normalised before sending,
        // e.g. scaleY 3.0 becomes (3 + 36) / 72 ≈ 0.542.
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    const juce::String getName() const override { return "host"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState state;
};
} // namespace widget_test
