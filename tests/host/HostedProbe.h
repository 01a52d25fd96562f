#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <ostream>
#include <vector>

/** The built plug-in, loaded from its VST3 and its LV2 bundle through JUCE's own hosting of each format,
    as a DAW would load it. The host tests run once per format. */
namespace hosted_probe
{
/** A format the plug-in is built in, and what a host sees differently in it. */
struct Format
{
    const char* name; // "VST3" or "LV2"

    /** What the format's hosting is given to find the plug-in: a file or a URI. */
    const char* identifier;

    /** JUCE's hosting of the format, one per program. */
    juce::AudioPluginFormat& (*hosting)();

    /** LV2 audio ports carry 32-bit floats only. */
    bool carriesDoublePrecision;

    /** LV2 declares its ports once: a host takes only the declared layout, and a sidechain that is
        switched off stays connected and receives silence. */
    bool hasFixedPorts;

    /** JUCE's LV2 hosting lists the parameters sorted by their URIs, not in the plug-in's order. */
    bool keepsParameterOrder;

    /** JUCE's LV2 hosting writes value texts itself from the description; a VST3 host asks the
        plug-in, which snaps values to its steps. */
    bool asksThePluginForValueTexts;

    /** The ID under which the host knows the parameter with this ID. */
    juce::String (*hostIdOf) (const juce::String& parameterId);

    /** The plug-in's own state inside a state blob of the host, without what the wrapper adds. */
    juce::MemoryBlock (*pluginStateOf) (const juce::MemoryBlock& hostState);

    /** The host's state blob with pluginState in place of the plug-in's own state. */
    juce::MemoryBlock (*withPluginState) (const juce::MemoryBlock& hostState,
                                          const juce::MemoryBlock& pluginState);
};

const Format& vst3();
const Format& lv2(); // where the plug-in is built as LV2 (not on Windows)

/** The formats the plug-in is built in here. */
std::vector<const Format*> builtFormats();

inline std::ostream& operator<< (std::ostream& os, const Format& format)
{
    return os << format.name;
}

/** The format's plug-in, found once per program; nullptr when the build holds not exactly one. */
const juce::PluginDescription* description (const Format& format);

/** A new instance, prepared as a host prepares it before it runs it (stereo with the sidechain on, 32-bit
    float); nullptr (and a test failure) when it cannot be loaded. */
std::unique_ptr<juce::AudioPluginInstance> createInstance (const Format& format, double sampleRate = 48000.0,
                                                           int blockSize = 512);

juce::AudioProcessor::BusesLayout layoutOf (juce::AudioChannelSet main, juce::AudioChannelSet side,
                                            juce::AudioChannelSet out);

/** The plug-in's own parameters, without the wrapper's bypass parameter, in the host's order. */
std::vector<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance);

/** The host's parameter for the plug-in's parameter ID; nullptr when the host has none. */
juce::AudioProcessorParameter* parameterWithId (const Format& format, juce::AudioPluginInstance& instance,
                                                const juce::String& parameterId);

/** Plain copy of every parameter's normalised value, in host order. */
std::vector<float> parameterValues (juce::AudioProcessor& processor);

/** Processes one short block of silence, as a running host does all the time: LV2 carries parameter
    changes in both directions only with the audio. */
void exchangeParameterValues (juce::AudioPluginInstance& instance);

/** The precisions the format carries. */
std::vector<juce::AudioProcessor::ProcessingPrecision> precisionsOf (const Format& format);

/** Releases the instance and prepares it again, as a host does between runs: stereo in and out, the
    sidechain on or switched off, in the given precision. False when the layout is refused. */
bool prepare (const Format& format, juce::AudioPluginInstance& instance, bool withSidechain,
              juce::AudioProcessor::ProcessingPrecision precision, double sampleRate, int maximumBlockSize);

/** The channels the host exchanges with the plug-in with the sidechain on or switched off. */
int hostChannelsWith (const Format& format, bool withSidechain);

/** Silences the sidechain channels of a block meant for a switched-off sidechain whose ports stay
    connected. */
template <typename Sample>
void silenceSwitchedOffSidechain (juce::AudioBuffer<Sample>& input, bool withSidechain);

/** Copies numSamples samples of every channel of input, from start on, into block (resized without
    reallocating where it can), processes block under the instance's callback lock as JUCE's hosts do,
    and tells whether the main output (channels 0 and 1) came out as the main input went in, bit for
    bit. */
template <typename Sample>
bool processesBitExactly (juce::AudioPluginInstance& instance, const juce::AudioBuffer<Sample>& input,
                          int start, int numSamples, juce::AudioBuffer<Sample>& block);
} // namespace hosted_probe
