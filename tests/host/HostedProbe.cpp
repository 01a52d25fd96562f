#include "HostedProbe.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>

namespace hosted_probe
{
namespace
{
    // The VST3 wrapper derives each parameter's host ID from a hash of its string ID.
    juce::String vst3IdOf (const juce::String& parameterId)
    {
        return juce::String ((uint32_t) parameterId.hashCode() & 0x7fffffffu);
    }

    // The VST3 host state is XML holding the component's state in Base64; the wrapper appends its own
    // section to the plug-in's state: 8 zero bytes, a private value tree, its size as a 64-bit int and
    // the text "JUCEPrivateData".
    juce::MemoryBlock vst3ComponentStateOf (const juce::MemoryBlock& hostState)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        juce::MemoryBlock state;

        if (auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr)
            state.fromBase64Encoding (component->getAllSubText());

        return state;
    }

    size_t vst3TrailerSize (const juce::MemoryBlock& componentState)
    {
        const size_t magicSize = std::strlen ("JUCEPrivateData");

        if (componentState.getSize() < magicSize + 8)
            return 0;

        int64_t privateSize = 0;
        std::memcpy (&privateSize, componentState.begin() + componentState.getSize() - magicSize - 8, 8);
        const auto trailerSize = 8 + (size_t) privateSize + 8 + magicSize;
        return trailerSize <= componentState.getSize() ? trailerSize : 0;
    }

    juce::MemoryBlock vst3PluginStateOf (const juce::MemoryBlock& hostState)
    {
        const auto componentState = vst3ComponentStateOf (hostState);
        return {componentState.getData(), componentState.getSize() - vst3TrailerSize (componentState)};
    }

    juce::MemoryBlock vst3WithPluginState (const juce::MemoryBlock& hostState,
                                           const juce::MemoryBlock& pluginState)
    {
        const auto componentState = vst3ComponentStateOf (hostState);
        const auto trailerSize = vst3TrailerSize (componentState);
        auto replaced = pluginState;
        replaced.append (componentState.begin() + componentState.getSize() - trailerSize, trailerSize);

        auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        auto* component = xml->getChildByName ("IComponent");
        component->deleteAllTextElements();
        component->addTextElement (replaced.toBase64Encoding());

        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
        return result;
    }

    // Parameters are LV2 properties named by the plug-in's URI and their IDs.
    juce::String lv2IdOf (const juce::String& parameterId)
    {
        return juce::String ("des:") + QUENMARK_LV2_URI + ":" + parameterId;
    }

    // The LV2 host state is a Turtle document; the wrapper stores the plug-in's state, unchanged, as
    // a Base64 string under its URI's "StateString" key.
    juce::Range<int> lv2StateStringIn (const juce::String& document)
    {
        const auto key = document.indexOf (juce::String ("<") + QUENMARK_LV2_URI + ":StateString>");
        const auto start = key < 0 ? -1 : document.indexOfChar (key, '"') + 1;
        const auto end = start <= 0 ? -1 : document.indexOfChar (start, '"');
        return end < 0 ? juce::Range<int>() : juce::Range<int> (start, end);
    }

    juce::MemoryBlock lv2PluginStateOf (const juce::MemoryBlock& hostState)
    {
        const auto document = hostState.toString();
        juce::MemoryBlock state;
        state.fromBase64Encoding (document.substring (lv2StateStringIn (document).getStart(),
                                                      lv2StateStringIn (document).getEnd()));
        return state;
    }

    juce::MemoryBlock lv2WithPluginState (const juce::MemoryBlock& hostState,
                                          const juce::MemoryBlock& pluginState)
    {
        const auto document = hostState.toString();
        const auto range = lv2StateStringIn (document);
        const auto replaced =
            document.replaceSection (range.getStart(), range.getLength(), pluginState.toBase64Encoding());
        return {replaced.toRawUTF8(), replaced.getNumBytesAsUTF8()};
    }

    // JUCE's LV2 hosting reads the standard LV2 folders once, when it is created. It finds the build's
    // bundle there through a home folder of the test's own whose ~/.lv2 is the build's LV2 folder; a
    // copy installed into the user's ~/.lv2 stays out of sight (the first bundle found with a URI is the
    // one used). The folder lives as long as the hosting, which reads the bundle's files when asked.
    class Lv2Hosting
    {
    public:
        Lv2Hosting()
        {
            home.createDirectory();
            juce::File (QUENMARK_LV2_BUNDLE)
                .getParentDirectory()
                .createSymbolicLink (home.getChildFile (".lv2"), false);

            const juce::String userHome = std::getenv ("HOME");
            setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
            format = std::make_unique<juce::LV2PluginFormat>();
            setenv ("HOME", userHome.toRawUTF8(), 1);
        }

        ~Lv2Hosting()
        {
            format.reset();
            home.deleteRecursively();
        }

        Lv2Hosting (const Lv2Hosting&) = delete;
        Lv2Hosting& operator= (const Lv2Hosting&) = delete;

        juce::AudioPluginFormat& get() { return *format; }

    private:
        const juce::File home = uniqueTemporaryFolder ("quenmark-lv2-home");
        std::unique_ptr<juce::LV2PluginFormat> format;
    };

    juce::AudioPluginFormat& formatFor (const Format& format)
    {
        if (&format == &vst3())
        {
            static juce::VST3PluginFormat vst3Format;
            return vst3Format;
        }

        static Lv2Hosting lv2Hosting;
        return lv2Hosting.get();
    }

    juce::String identifierFor (const Format& format)
    {
        return &format == &vst3() ? juce::String (QUENMARK_VST3_BUNDLE) : juce::String (QUENMARK_LV2_URI);
    }
} // namespace

const Format& vst3()
{
    static const Format format{.name = "VST3",
                               .carriesDoublePrecision = true,
                               .hasFixedPorts = false,
                               .keepsParameterOrder = true,
                               .asksThePluginForValueTexts = true,
                               .hostIdOf = vst3IdOf,
                               .pluginStateOf = vst3PluginStateOf,
                               .withPluginState = vst3WithPluginState};
    return format;
}

const Format& lv2()
{
    static const Format format{.name = "LV2",
                               .carriesDoublePrecision = false,
                               .hasFixedPorts = true,
                               .keepsParameterOrder = false,
                               .asksThePluginForValueTexts = false,
                               .hostIdOf = lv2IdOf,
                               .pluginStateOf = lv2PluginStateOf,
                               .withPluginState = lv2WithPluginState};
    return format;
}

const juce::PluginDescription* description (const Format& format)
{
    static std::map<const Format*, std::unique_ptr<juce::PluginDescription>> found;

    if (found.count (&format) == 0)
    {
        juce::OwnedArray<juce::PluginDescription> descriptions;
        formatFor (format).findAllTypesForFile (descriptions, identifierFor (format));

        found[&format] =
            descriptions.size() == 1 ? std::make_unique<juce::PluginDescription> (*descriptions[0]) : nullptr;
    }

    return found[&format].get();
}

std::unique_ptr<juce::AudioPluginInstance> createInstance (const Format& format, double sampleRate,
                                                           int blockSize)
{
    const auto* found = description (format);

    if (found == nullptr)
    {
        ADD_FAILURE() << "no " << format.name << " plug-in found at " << identifierFor (format);
        return nullptr;
    }

    juce::String error;
    auto instance = formatFor (format).createInstanceFromDescription (*found, sampleRate, blockSize, error);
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

    for (auto* parameter : instance.getParameters())
        if (parameter != instance.getBypassParameter())
            own.push_back (parameter);

    return own;
}

juce::AudioProcessorParameter* parameterWithId (const Format& format, juce::AudioPluginInstance& instance,
                                                const juce::String& parameterId)
{
    for (auto* parameter : ownParameters (instance))
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
            hosted != nullptr && hosted->getParameterID() == format.hostIdOf (parameterId))
            return parameter;

    return nullptr;
}

std::vector<float> parameterValues (juce::AudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

void exchangeParameterValues (juce::AudioPluginInstance& instance)
{
    const auto numChannels =
        std::max (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    const auto numSamples = std::min (64, instance.getBlockSize());
    juce::MidiBuffer midi;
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
    const auto sidechain = withSidechain || format.hasFixedPorts ? stereo : juce::AudioChannelSet::disabled();
    instance.releaseResources();

    if (! instance.setBusesLayout (layoutOf (stereo, sidechain, stereo)))
        return false;

    instance.setProcessingPrecision (precision);
    instance.setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
    instance.prepareToPlay (sampleRate, maximumBlockSize);
    return instance.getProcessingPrecision() == precision;
}

int hostChannelsWith (const Format& format, bool withSidechain)
{
    return withSidechain || format.hasFixedPorts ? 4 : 2;
}

template <typename Sample>
void silenceSwitchedOffSidechain (juce::AudioBuffer<Sample>& input, bool withSidechain)
{
    if (! withSidechain)
        for (int channel = 2; channel < input.getNumChannels(); ++channel)
            input.clear (channel, 0, input.getNumSamples());
}

template <typename Sample>
bool processesBitExactly (juce::AudioPluginInstance& instance, const juce::AudioBuffer<Sample>& input,
                          int start, int numSamples, juce::AudioBuffer<Sample>& block)
{
    const auto numChannels = input.getNumChannels();
    block.setSize (numChannels, numSamples, false, false, true);

    for (int channel = 0; channel < numChannels; ++channel)
        block.copyFrom (channel, 0, input, channel, start, numSamples);

    juce::MidiBuffer midi;

    {
        const juce::ScopedLock lock (instance.getCallbackLock());
        instance.processBlock (block, midi);
    }

    for (int channel = 0; channel < 2; ++channel)
        if (std::memcmp (block.getReadPointer (channel), input.getReadPointer (channel, start),
                         sizeof (Sample) * (size_t) numSamples) != 0)
            return false;

    return true;
}

template void silenceSwitchedOffSidechain<float> (juce::AudioBuffer<float>&, bool);
template void silenceSwitchedOffSidechain<double> (juce::AudioBuffer<double>&, bool);
template bool processesBitExactly<float> (juce::AudioPluginInstance&, const juce::AudioBuffer<float>&, int,
                                          int, juce::AudioBuffer<float>&);
template bool processesBitExactly<double> (juce::AudioPluginInstance&, const juce::AudioBuffer<double>&, int,
                                           int, juce::AudioBuffer<double>&);
} // namespace hosted_probe
