/*
 * A minimal juce::AudioProcessor that exists only to own an AudioProcessorValueTreeState built
 * from a given layout, so tests can create parameters and set them as a host would. Every other
 * processor override does nothing or returns a fixed value.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace test_support
{
/** Just enough of a processor to own a parameter tree built from the given layout. */
struct ParameterHost : public juce::AudioProcessor
{
    // The tree state is bound to this processor and built from the moved layout, with no undo
    // manager attached.
    explicit ParameterHost (juce::AudioProcessorValueTreeState::ParameterLayout layout)
        : state (*this, nullptr, "PARAMETERS", std::move (layout))
    {
    }

    /** Sets a parameter from its plain (unnormalised) value, as a host would. */
    void setValue (const juce::String& id, float plainValue)
    {
        auto* p = state.getParameter (id);
        // The plain value goes through the parameter's own range into 0..1 before it is set, so on
        // a linear 0-to-10 range a call with 3 sets 0.3 and notifies listeners.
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
} // namespace test_support
