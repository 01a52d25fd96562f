/*
 * Describes how each plug-in format looks to a JUCE host, and gives test helpers that load,
 * prepare and drive the built plug-in through that hosting. For VST3, the functions in the
 * anonymous namespace map a parameter ID to its host ID. They also cut the plug-in's own state out
 * of the host's XML state blob, or splice a new one in. The cut relies on the wrapper's trailer at
 * the end of the Base64 component state. The format's hosting object and each format's plug-in
 * description are static, so they are made once per program and shared by all tests.
 * createInstance looks up the description and then calls prepare, so every new instance is already
 * set up for stereo with the sidechain on.
 */
#include "HostedProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace hosted_probe
{
namespace
{
    // The VST3 wrapper derives each parameter's host ID from a hash of its string ID.
    juce::String vst3IdOf (const juce::String& parameterId)
    {
        // Masking clears the sign bit, so the host ID is always a non-negative decimal string: a
        // hash of 0xffffffff becomes "2147483647".
        return juce::String ((uint32_t) parameterId.hashCode() & 0x7fffffffu);
    }

    // The VST3 host state is XML holding the component's state in Base64; the wrapper appends its own
    // section to the plug-in's state: 8 zero bytes, a private value tree, its size as a 64-bit int and
    // the text "JUCEPrivateData".
    juce::MemoryBlock vst3ComponentStateOf (const juce::MemoryBlock& hostState)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        juce::MemoryBlock state;

        // Returns an empty block when the blob is not parseable XML or holds no IComponent child.
        if (auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr)
            state.fromBase64Encoding (component->getAllSubText());

        return state;
    }

    size_t vst3TrailerSize (const juce::MemoryBlock& componentState)
    {
        const size_t magicSize = std::strlen ("JUCEPrivateData");

        // A state too short to hold the size field and the magic text is treated as having no
        // trailer.
        if (componentState.getSize() < magicSize + 8)
            return 0;

        int64_t privateSize = 0;
        // The 64-bit size sits just before the 15-byte magic text and is read in native byte
        // order.
        std::memcpy (&privateSize, componentState.begin() + componentState.getSize() - magicSize - 8, 8);
        // For example, a private tree of 100 bytes gives 8 + 100 + 8 + 15 = 131 bytes. A trailer
        // longer than the whole state yields 0, so nothing is cut.
        const auto trailerSize = 8 + (size_t) privateSize + 8 + magicSize;
        return trailerSize <= componentState.getSize() ? trailerSize : 0;
    }

    juce::MemoryBlock vst3PluginStateOf (const juce::MemoryBlock& hostState)
    {
        const auto componentState = vst3ComponentStateOf (hostState);
        // The plug-in's state is everything before the trailer, or the whole component state when
        // no trailer is found.
        return {componentState.getData(), componentState.getSize() - vst3TrailerSize (componentState)};
    }

    juce::MemoryBlock vst3WithPluginState (const juce::MemoryBlock& hostState,
                                           const juce::MemoryBlock& pluginState)
    {
        const auto componentState = vst3ComponentStateOf (hostState);
        const auto trailerSize = vst3TrailerSize (componentState);
        // The original trailer is kept and appended after the new plug-in state, so the wrapper's
        // private section survives the swap.
        auto replaced = pluginState;
        replaced.append (componentState.begin() + componentState.getSize() - trailerSize, trailerSize);

        auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        // Requires hostState to parse and to hold an IComponent child, as the host's own blobs do.
        auto* component = xml->getChildByName ("IComponent");
        // The old text is removed first, so the new Base64 replaces the old state rather than
        // being appended to it.
        component->deleteAllTextElements();
        component->addTextElement (replaced.toBase64Encoding());

        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
        return result;
    }

    juce::AudioPluginFormat& vst3Hosting()
    {
        // Constructed on first use and shared by every caller, so the format is scanned and hosted
        // through one object.
        static juce::VST3PluginFormat hosting;
        return hosting;
    }
} // namespace

const Format& vst3()
{
    static const Format format{.name = "VST3",
                               .identifier = QUENMARK_VST3_MODULE,
                               .hosting = vst3Hosting,
                               .carriesDoublePrecision = true,
                               .hasFixedPorts = false,
                               .keepsParameterOrder = true,
                               .asksThePluginForValueTexts = true,
                               .hostIdOf = vst3IdOf,
                               .pluginStateOf = vst3PluginStateOf,
                               .withPluginState = vst3WithPluginState};
    return format;
}

// The LV2 format is listed only when QUENMARK_HOSTS_LV2 is set.
std::vector<const Format*> builtFormats()
{
#if QUENMARK_HOSTS_LV2
    return {&vst3(), &lv2()};
#else
    return {&vst3()};
#endif
}

const juce::PluginDescription* description (const Format& format)
{
    // Keyed by the Format's address, so each format is scanned at most once. A failed search is
    // cached as nullptr and is not repeated.
    static std::map<const Format*, std::unique_ptr<juce::PluginDescription>> found;

    if (found.count (&format) == 0)
    {
        juce::OwnedArray<juce::PluginDescription> descriptions;
        format.hosting().findAllTypesForFile (descriptions, format.identifier);

        // Zero or several matching types both give nullptr, so a build with no plug-in or with
        // duplicates is reported the same way.
        found[&format] =
            descriptions.size() == 1 ? std::make_unique<juce::PluginDescription> (*descriptions[0]) : nullptr;
    }

    return found[&format].get();
}

std::unique_ptr<juce::AudioPluginInstance> createInstance (const Format& format, double sampleRate,
                                                           int blockSize)
{
    const auto* found = description (format);

    // A non-fatal failure, so the calling test can check for nullptr itself and stop.
    if (found == nullptr)
    {
        ADD_FAILURE() << "no " << format.name << " plug-in found at " << format.identifier;
        return nullptr;
    }

    juce::String error;
    auto instance = format.hosting().createInstanceFromDescription (*found, sampleRate, blockSize, error);
    // On failure this prints the hosting's error text.
    EXPECT_NE (instance, nullptr) << error;

    if (instance != nullptr)
    {
        EXPECT_TRUE (
            prepare (format, *instance, true, juce::AudioProcessor::singlePrecision, sampleRate, blockSize));
    }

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

    // If the instance has no bypass parameter, the comparison is against nullptr and every
    // parameter is kept.
    for (auto* parameter : instance.getParameters())
        if (parameter != instance.getBypassParameter())
            own.push_back (parameter);

    return own;
}

juce::AudioProcessorParameter* parameterWithId (const Format& format, juce::AudioPluginInstance& instance,
                                                const juce::String& parameterId)
{
    // Parameters that are not HostedAudioProcessorParameter are skipped. Only the ID produced by
    // the format's hostIdOf is matched.
    for (auto* parameter : ownParameters (instance))
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
            hosted != nullptr && hosted->getParameterID() == format.hostIdOf (parameterId))
            return parameter;

    return nullptr;
}

std::vector<float> parameterValues (juce::AudioProcessor& processor)
{
    std::vector<float> values;

    // Unlike ownParameters, this includes the bypass parameter.
    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

void exchangeParameterValues (juce::AudioPluginInstance& instance)
{
    // processBlock works in place, so the buffer needs enough channels for the wider of input and
    // output.
    const auto numChannels =
        std::max (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    // At most 64 samples, and fewer when the prepared block size is smaller.
    const auto numSamples = std::min (64, instance.getBlockSize());
    juce::MidiBuffer midi;
    // Held as JUCE's hosts hold it, so this call does not overlap another audio callback.
    const juce::ScopedLock lock (instance.getCallbackLock());

    if (instance.isUsingDoublePrecision())
    {
        juce::AudioBuffer<double> silence (numChannels, numSamples);
        silence.clear();
        instance.processBlock (silence, midi);
    }
    else
    {
        juce::AudioBuffer<float> silence (numChannels, numSamples);
        silence.clear();
        instance.processBlock (silence, midi);
    }
}

std::vector<juce::AudioProcessor::ProcessingPrecision> precisionsOf (const Format& format)
{
    if (format.carriesDoublePrecision)
        return {juce::AudioProcessor::singlePrecision, juce::AudioProcessor::doublePrecision};

    return {juce::AudioProcessor::singlePrecision};
}

bool prepare (const Format& format, juce::AudioPluginInstance& instance, bool withSidechain,
              juce::AudioProcessor::ProcessingPrecision precision, double sampleRate, int maximumBlockSize)
{
    const auto stereo = juce::AudioChannelSet::stereo();
    // With fixed ports the sidechain stays stereo even when switched off. The caller then feeds it
    // silence through silenceSwitchedOffSidechain.
    const auto sidechain = withSidechain || format.hasFixedPorts ? stereo : juce::AudioChannelSet::disabled();
    // The instance is released before its layout changes, as a host does between runs.
    instance.releaseResources();

    // A refused layout returns false before the precision or rate is touched.
    if (! instance.setBusesLayout (layoutOf (stereo, sidechain, stereo)))
        return false;

    instance.setProcessingPrecision (precision);
    instance.setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
    instance.prepareToPlay (sampleRate, maximumBlockSize);
    // A plug-in that cannot run in the requested precision keeps its old one, so this check
    // returns false.
    return instance.getProcessingPrecision() == precision;
}

int hostChannelsWith (const Format& format, bool withSidechain)
{
    // 2 main channels, plus 2 sidechain channels whenever the sidechain is on or the ports are
    // fixed.
    return withSidechain || format.hasFixedPorts ? 4 : 2;
}

template <typename Sample>
void silenceSwitchedOffSidechain (juce::AudioBuffer<Sample>& input, bool withSidechain)
{
    // Channels from 2 upward are the sidechain. A buffer of 2 channels is left unchanged.
    if (! withSidechain)
        for (int channel = 2; channel < input.getNumChannels(); ++channel)
            input.clear (channel, 0, input.getNumSamples());
}

template <typename Sample>
bool processesBitExactly (juce::AudioPluginInstance& instance, const juce::AudioBuffer<Sample>& input,
                          int start, int numSamples, juce::AudioBuffer<Sample>& block)
{
    const auto numChannels = input.getNumChannels();
    // Existing memory is reused when it is big enough. Old contents are not kept, because every
    // channel is overwritten next.
    block.setSize (numChannels, numSamples, false, false, true);

    for (int channel = 0; channel < numChannels; ++channel)
        block.copyFrom (channel, 0, input, channel, start, numSamples);

    juce::MidiBuffer midi;

    {
        const juce::ScopedLock lock (instance.getCallbackLock());
        instance.processBlock (block, midi);
    }

    // Only the main stereo output is compared. memcmp compares bits, so -0.0 against 0.0 or a
    // differing NaN counts as a mismatch.
    for (int channel = 0; channel < 2; ++channel)
        if (std::memcmp (block.getReadPointer (channel), input.getReadPointer (channel, start),
                         sizeof (Sample) * (size_t) numSamples) != 0)
            return false;

    return true;
}

// The templates are defined only in this file, so the float and double versions are instantiated
// here for other files to link against.
template void silenceSwitchedOffSidechain<float> (juce::AudioBuffer<float>&, bool);
template void silenceSwitchedOffSidechain<double> (juce::AudioBuffer<double>&, bool);
template bool processesBitExactly<float> (juce::AudioPluginInstance&, const juce::AudioBuffer<float>&, int,
                                          int, juce::AudioBuffer<float>&);
template bool processesBitExactly<double> (juce::AudioPluginInstance&, const juce::AudioBuffer<double>&, int,
                                           int, juce::AudioBuffer<double>&);
} // namespace hosted_probe
