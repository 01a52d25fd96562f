#include "PluginAudioProcessor.h"

#include "Parameters.h"
#include "estimation/TransferFunctionEstimate.h"
#include "presets/BinaryValueTree.h"
#include "presets/PresetEncoder.h"
#include "presets/PresetFolders.h"
#include "presets/TransferFunctionLibrary.h"
#include "settings/ArtistSettings.h"

namespace
{
const juce::Identifier stateType{"PARAMETERS"};
} // namespace

PluginAudioProcessor::PluginAudioProcessor()
    : juce::AudioProcessor (createBusesProperties())
    , parameters (*this, &undoManager, stateType, params::createParameterLayout())
    , transferTable ((size_t) tableSize)
    , fitFunction (estimateTransferFunction)
{
    fillTableWithIdentity();

    presetLibrary = std::make_unique<TransferFunctionLibrary> (
        defaultFactoryPresetFolder(), defaultUserPresetFolder(), "tfunc",
        [this] (juce::MemoryBlock& out) { createPresetData (out); }, [] (const juce::String&) {});
}

PluginAudioProcessor::~PluginAudioProcessor()
{
    stopRefitMachinery();
}

juce::AudioProcessor::BusesProperties PluginAudioProcessor::createBusesProperties()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withInput ("Sidechain", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

void PluginAudioProcessor::fillTableWithIdentity()
{
    for (int i = 0; i < tableSize; ++i)
        transferTable[(size_t) i].store (tableXMin + (tableXMax - tableXMin) * i / (tableSize - 1));
}

void PluginAudioProcessor::createPresetData (juce::MemoryBlock& out)
{
    out.reset();

    std::vector<double> values ((size_t) fitGrid::size);

    for (size_t i = 0; i < values.size(); ++i)
        values[i] = i < transferTable.size() ? transferTable[i].load() : 0.0;

    if (auto encoded = encodeTransferFunctionPreset (values, loadArtistName()); encoded.ok)
        out = std::move (encoded.data);
}

//==============================================================================
const juce::String PluginAudioProcessor::getName() const
{
    return "Quenmark Probe";
}

void PluginAudioProcessor::prepareToPlay (double, int)
{
    captureRing.reset();

    // The LV2 wrapper prepares the processor once, as the host instantiates it.
    announceParameterValuesToLv2Host();
}

void PluginAudioProcessor::releaseResources() {}

void PluginAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    processDoubleBlock (buffer);
}

void PluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Captured straight from the host's channels, each sample converted exactly as it enters the
    // ring. The host's buffer is never written: a round trip through double under the host's
    // flush-to-zero mode would zero denormal samples.
    captureBlock (buffer);
}

void PluginAudioProcessor::processDoubleBlock (juce::AudioBuffer<double>& buffer)
{
    captureBlock (buffer);
}

template <typename Sample>
void PluginAudioProcessor::captureBlock (const juce::AudioBuffer<Sample>& buffer)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto* y = firstChannelOfInputBus (buffer, 0);
    const auto* x = getBusCount (true) >= 2 ? firstChannelOfInputBus (buffer, 1) : nullptr;
    const bool used = x != nullptr && y != nullptr;

    if (used)
        captureRing.push (x, y, numSamples);
    else if (y != nullptr)
        captureRing.pushWithZeroX (y, numSamples); // the device's output is still captured, against X = 0

    sidechainActive.store (used, std::memory_order_relaxed);
}

template <typename Sample>
const Sample* PluginAudioProcessor::firstChannelOfInputBus (const juce::AudioBuffer<Sample>& buffer,
                                                            int busIndex) const
{
    // A host may hand over fewer channels than the layout promises; only channels it gave are read.
    const auto* bus = getBus (true, busIndex);

    if (bus == nullptr || bus->getNumberOfChannels() == 0)
        return nullptr;

    const auto channel = getChannelIndexInProcessBlockBuffer (true, busIndex, 0);
    return channel < buffer.getNumChannels() ? buffer.getReadPointer (channel) : nullptr;
}

bool PluginAudioProcessor::supportsDoublePrecisionProcessing() const
{
    return true;
}

double PluginAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool PluginAudioProcessor::acceptsMidi() const
{
    return false;
}

bool PluginAudioProcessor::producesMidi() const
{
    return false;
}

bool PluginAudioProcessor::hasEditor() const
{
    return true;
}

int PluginAudioProcessor::getNumPrograms()
{
    return 1;
}

int PluginAudioProcessor::getCurrentProgram()
{
    return 0;
}

void PluginAudioProcessor::setCurrentProgram (int) {}

const juce::String PluginAudioProcessor::getProgramName (int index)
{
    // The VST3 wrapper publishes program 0 by this name, and validators reject an unnamed program.
    return index == 0 ? "Default" : juce::String();
}

void PluginAudioProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void PluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::MemoryOutputStream stream (destData, true);
    parameters.copyState().writeToStream (stream);
}

void PluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 0)
        return;

    // Only a complete tree of the parameters' type replaces them; anything else leaves them as they are.
    if (auto tree = binary_value_tree::readIfWellFormed (data, (size_t) sizeInBytes);
        tree.hasType (stateType))
    {
        parameters.replaceState (tree);
        announceParameterValuesToLv2Host();
    }
}

void PluginAudioProcessor::announceParameterValuesToLv2Host()
{
    // JUCE's LV2 wrapper tells the host of a parameter's value only when it changes, so a host would
    // otherwise show its own idea of the values the plug-in starts with or restores. Each parameter is
    // announced as a change; the wrapper sends them all on its next run.
    if (wrapperType != wrapperType_LV2)
        return;

    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

//==============================================================================
bool PluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainOut = layouts.getMainOutputChannelSet();

    if (mainOut != juce::AudioChannelSet::mono() && mainOut != juce::AudioChannelSet::stereo())
        return false;

    const auto mainIn = layouts.getMainInputChannelSet();

    if (mainIn != mainOut)
        return false;

    if (layouts.inputBuses.size() > 1)
    {
        const auto& side = layouts.inputBuses.getReference (1);

        if (side.size() > 0 && side != mainIn)
            return false;
    }

    return true;
}

bool PluginAudioProcessor::isCaptureComplete() const
{
    return captureRing.totalWritten.load() >= params::readCaptureLengthSamples (parameters);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginAudioProcessor();
}
