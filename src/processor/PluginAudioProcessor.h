#pragma once

#include "CaptureRing.h"
#include "RefitTask.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class TransferFunctionLibrary;

/** The plug-in's audio processor.

    Audio passes through unchanged; the processor observes the sidechain (X, the device's input) and
    the main input (Y, the device's output) and keeps the newest pairs in a lock-free ring for the
    message thread to display and fit. Fits run on a short-lived background thread, one at a time,
    and their results reach the transfer-function table on the message thread.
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

    /** The plug-in window; defined with the window in editor/. */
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
    // Fitting, all on the message thread.

    /** Takes a snapshot of the whole capture ring and fits it. */
    void captureAndRefit();

    /** Fits the last snapshot with the current parameters in the background. A request while a fit
        runs is served once that fit has completed; any number of such requests give one more fit. */
    void refitTransferFunction();

    /** Stores the first tableSize values of bins, the last fit smoothed with the current smoothing, in
        the table and then announces the change. */
    void writeSmoothedBinsToTransferFunction (const std::vector<double>& bins);

    /** Fills out with the bytes of a preset file holding the current table; empty on failure. */
    void createPresetData (juce::MemoryBlock& out);

    /** A fit has been started and its completion has not yet run. */
    bool isRefitBusy() const noexcept { return refitBusy.load(); }

    /** The table holds the fit of the latest snapshot, made with the current algorithm, capture length
        and smoothing, and no other fit is running or waiting: what the table holds is the measurement. */
    bool tableHoldsCurrentFit() const;

    //==============================================================================
    juce::UndoManager undoManager; // before the parameter tree, which keeps a pointer to it
    juce::AudioProcessorValueTreeState parameters;
    std::unique_ptr<TransferFunctionLibrary> presetLibrary;

    CaptureRing captureRing;

    const int tableSize = 16384;
    const double tableXMin = -1.0;
    const double tableXMax = 1.0;
    std::vector<std::atomic<double>> transferTable;
    std::function<void()> onTransferFunctionChanged;

    /** Whether the last processed block had a usable sidechain. */
    std::atomic<bool> sidechainActive{false};

    /** The last snapshot of the capture ring. */
    std::vector<double> capturedX, capturedY;

    /** The last valid fit before smoothing, kept for re-smoothing without a refit. */
    std::vector<double> rawBins;
    bool hasRawBins = false;

    /** The estimation a refit runs on its thread. Tests replace it (while no fit runs) to see what a
        fit is given. */
    FitFunction fitFunction;

private:
    static BusesProperties createBusesProperties();
    void announceParameterValuesToLv2Host();
    void fillTableWithIdentity();

    template <typename Sample>
    void captureBlock (const juce::AudioBuffer<Sample>& buffer);
    template <typename Sample>
    const Sample* firstChannelOfInputBus (const juce::AudioBuffer<Sample>& buffer, int busIndex) const;

    static void runFit (RefitTask task);
    void completeRefit (FitResult result, FitOrigin origin);
    bool writeTable (const std::vector<double>& bins);
    FitOrigin currentFitOrigin() const;
    void stopRefitMachinery();

    std::thread refitThread;
    std::atomic<bool> refitBusy{false};
    bool refitPending = false;
    int snapshotCount = 0; // snapshots taken, message thread only; each fit's task carries a copy
    std::optional<FitOrigin> tableOrigin; // none while the table holds no fit of a snapshot
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessor)
};
