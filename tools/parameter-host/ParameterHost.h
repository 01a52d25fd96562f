#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Just enough of an audio processor to own a parameter tree built from a layout, for programs that show
    or drive parameters without the plug-in: the widget gallery and the widget tests. */
struct ParameterHost : public juce::AudioProcessor
{
    explicit ParameterHost (juce::AudioProcessorValueTreeState::ParameterLayout layout)
        : state (*this, nullptr, "PARAMETERS", std::move (layout))
    {
    }

    /** Sets a parameter from its plain (unnormalised) value, as a host would. */
    void setValue (const juce::String& id, float plainValue)
    {
        auto* parameter = state.getParameter (id);
        jassert (parameter != nullptr); // no parameter with this ID in the layout

        if (parameter != nullptr)
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    const juce::String getName() const override { return "ParameterHost"; }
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
