#pragma once

#include "CaptureRing.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <vector>

/** The plug-in's audio processor.

    Audio passes through unchanged; the processor observes the sidechain (X, the device's input) and
    the main input (Y, the device's output) and keeps the newest pairs in a lock-free ring for the
    message thread to display and fit.
*/
class PluginAudioProcessor : public juce::AudioProcessor
{
public:
    PluginAudioProcessor();
    ~PluginAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    bool supportsDoublePrecisionProcessing() const override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** Audio thread: captures the block's (sidechain, main) pairs and leaves the audio untouched. */
    void processDoubleBlock (juce::AudioBuffer<double>& buffer);

    /** Message thread: the ring holds at least as many pairs as the current capture length. */
    bool isCaptureComplete() const;

    //==============================================================================
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;

    CaptureRing captureRing;

    const int tableSize = 16384;
    const double tableXMin = -1.0;
    const double tableXMax = 1.0;
    std::vector<std::atomic<double>> transferTable;
    std::function<void()> onTransferFunctionChanged;

    /** Whether the last processed block had a usable sidechain. */
    std::atomic<bool> sidechainActive{false};

private:
    static BusesProperties createBusesProperties();
    void fillTableWithIdentity();
    template <typename Sample>
    void captureBlock (const juce::AudioBuffer<Sample>& buffer);
    template <typename Sample>
    const Sample* firstChannelOfInputBus (const juce::AudioBuffer<Sample>& buffer, int busIndex) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessor)
};
