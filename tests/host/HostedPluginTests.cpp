#include "HostedProbe.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace hosted_probe;

namespace
{
const auto mono = juce::AudioChannelSet::mono();
const auto stereo = juce::AudioChannelSet::stereo();
const auto disabled = juce::AudioChannelSet::disabled();

class HostedPlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (description(), nullptr) << "no plug-in found in " << QUENMARK_VST3_BUNDLE;
    }
};

struct ExpectedParameter
{
    const char* id;
    const char* name;
    float min, max, defaultValue; // denormalised; for a choice min = 0, max = number of choices - 1
    float otherValue;             // a legal value away from the default
    juce::StringArray choices;    // empty for float and int parameters
    bool isInt = false;
};

const ExpectedParameter expectedParameters[] = {
    {"scaleX", "Scale X", -36.0f, 36.0f, 0.0f, 12.5f, {}},
    {"scaleY", "Scale Y", -36.0f, 36.0f, 0.0f, -7.25f, {}},
    {"latencyX", "Latency X", 0.0f, 512.0f, 0.0f, 100.25f, {}},
    {"latencyY", "Latency Y", 0.0f, 512.0f, 0.0f, 3.5f, {}},
    {"smoothing", "Smoothing", 1.0f, 100.0f, 50.0f, 7.0f, {}, true},
    {"captureAlgorithm", "Capture Algorithm", 0.0f, 1.0f, 1.0f, 0.0f, {"ODR", "Mean"}},
    {"captureLength", "Capture Length", 0.0f, 3.0f, 2.0f, 3.0f, {"16k", "32k", "64k", "128k"}},
    {"visualizationMode", "Visualization Mode", 0.0f, 1.0f, 0.0f, 1.0f, {"tfunc", "time"}},
    {"timeWindow", "Time Window", 0.0f, 4.0f, 2.0f, 4.0f, {"500", "1k", "2k", "4k", "8k"}},
};

// The VST3 wrapper derives each parameter's host ID from a hash of its string ID.
juce::String vst3IdOf (const char* id)
{
    return juce::String ((uint32_t) juce::String (id).hashCode() & 0x7fffffffu);
}

float normalised (const ExpectedParameter& p, float value)
{
    return (value - p.min) / (p.max - p.min);
}

void setOtherValues (juce::AudioPluginInstance& instance)
{
    const auto parameters = ownParameters (instance);

    for (size_t i = 0; i < parameters.size() && i < std::size (expectedParameters); ++i)
        parameters[i]->setValueNotifyingHost (
            normalised (expectedParameters[i], expectedParameters[i].otherValue));
}

template <typename Sample>
juce::AudioBuffer<Sample> makeNoise (int numChannels, int numSamples, juce::Random& random)
{
    juce::AudioBuffer<Sample> buffer (numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, (Sample) (random.nextDouble() * 2.0 - 1.0));

    buffer.setSample (0, 7, std::numeric_limits<Sample>::denorm_min());
    return buffer;
}

template <typename Sample>
void expectPassThrough (juce::AudioPluginInstance& instance, bool withSidechain)
{
    SCOPED_TRACE (std::string (sizeof (Sample) == 4 ? "float" : "double") +
                  (withSidechain ? ", sidechain on" : ", sidechain off"));

    ASSERT_TRUE (prepare (instance, withSidechain,
                          sizeof (Sample) == 4 ? juce::AudioProcessor::singlePrecision
                                               : juce::AudioProcessor::doublePrecision,
                          48000.0, 512));

    const auto numChannels =
        juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    ASSERT_EQ (numChannels, withSidechain ? 4 : 2);
    juce::Random random (99);
    const auto input = makeNoise<Sample> (numChannels, 4 * 512, random);
    juce::AudioBuffer<Sample> block;

    for (int start = 0; start < input.getNumSamples(); start += 512)
        ASSERT_TRUE (processesBitExactly (instance, input, start, 512, block)) << "block at " << start;

    instance.releaseResources();
}

juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState,
                                      const juce::MemoryBlock& componentState)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* component = xml->getChildByName ("IComponent");
    component->deleteAllTextElements();
    component->addTextElement (componentState.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}

// Size of what the VST3 wrapper appends to the plug-in's own state: 8 zero bytes, a private value
// tree, its size as a 64-bit int and the text "JUCEPrivateData".
size_t privateTrailerSize (const juce::MemoryBlock& componentState)
{
    const size_t magicSize = std::strlen ("JUCEPrivateData");
    int64_t privateSize = 0;
    std::memcpy (&privateSize, componentState.begin() + componentState.getSize() - magicSize - 8, 8);
    return 8 + (size_t) privateSize + 8 + magicSize;
}

juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hostState)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    juce::MemoryBlock state;
    state.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());
    return state;
}
} // namespace

TEST_F (HostedPlugin, AnnouncesItsIdentity)
{
    EXPECT_EQ (description()->name, "Quenmark Probe");
    EXPECT_EQ (description()->manufacturerName, "Vantorel");
    EXPECT_EQ (description()->version, "0.1.0");
    EXPECT_EQ (description()->category, "Fx");
    EXPECT_EQ (description()->pluginFormatName, "VST3");
    EXPECT_FALSE (description()->isInstrument);

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "Quenmark Probe");
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getLatencySamples(), 0);
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (instance->supportsDoublePrecisionProcessing());
    EXPECT_TRUE (instance->hasEditor());
}

TEST_F (HostedPlugin, HasInputSidechainAndOutputBuses)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_EQ (instance->getBusCount (true), 2);
    ASSERT_EQ (instance->getBusCount (false), 1);

    EXPECT_EQ (instance->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance->getBus (true, 1)->getName(), "Sidechain");
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");

    EXPECT_EQ (instance->getBus (true, 0)->getCurrentLayout(), stereo);
    EXPECT_EQ (instance->getBus (true, 1)->getCurrentLayout(), stereo);
    EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout(), stereo);
}

TEST_F (HostedPlugin, PublishesTheNineParametersInOrder)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    const auto parameters = ownParameters (*instance);
    ASSERT_EQ (parameters.size(), std::size (expectedParameters));

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        auto& parameter = *parameters[i];
        SCOPED_TRACE (expected.id);

        EXPECT_EQ (dynamic_cast<juce::HostedAudioProcessorParameter&> (parameter).getParameterID(),
                   vst3IdOf (expected.id));
        EXPECT_EQ (parameter.getName (100), expected.name);
        EXPECT_TRUE (parameter.isAutomatable());
        EXPECT_FALSE (parameter.isMetaParameter());
        EXPECT_NEAR (parameter.getDefaultValue(), normalised (expected, expected.defaultValue), 1.0e-6);

        if (! expected.choices.isEmpty())
        {
            EXPECT_TRUE (parameter.isDiscrete());
            EXPECT_EQ (parameter.getNumSteps(), expected.choices.size());

            for (int c = 0; c < expected.choices.size(); ++c)
                EXPECT_EQ (parameter.getText (normalised (expected, (float) c), 100), expected.choices[c]);
        }
        else if (expected.isInt)
        {
            // JUCE publishes an int parameter as continuous; its values snap to whole numbers.
            EXPECT_EQ (parameter.getText (0.0f, 100), "1");
            EXPECT_EQ (parameter.getText (1.0f, 100), "100");
            EXPECT_EQ (parameter.getText (normalised (expected, 7.4f), 100), "7");
        }
        else
        {
            // Continuous for the host, but every value snaps to a step of 0.01.
            EXPECT_FALSE (parameter.isDiscrete());
            EXPECT_NEAR (parameter.getText (0.0f, 100).getDoubleValue(), expected.min, 1.0e-9);
            EXPECT_NEAR (parameter.getText (1.0f, 100).getDoubleValue(), expected.max, 1.0e-9);
            EXPECT_NEAR (
                parameter.getText (normalised (expected, expected.min + 1.2345f), 100).getDoubleValue(),
                (double) expected.min + 1.23, 1.0e-4);
        }
    }
}

TEST_F (HostedPlugin, AcceptsOnlyMatchingBusLayouts)
{
    struct Case
    {
        const char* name;
        juce::AudioProcessor::BusesLayout layout;
        bool accepted;
    };

    const Case cases[] = {
        {"stereo, stereo sidechain", layoutOf (stereo, stereo, stereo), true},
        {"mono, mono sidechain", layoutOf (mono, mono, mono), true},
        {"stereo, sidechain disabled", layoutOf (stereo, disabled, stereo), true},
        {"stereo with a mono sidechain", layoutOf (stereo, mono, stereo), false},
        {"quadraphonic",
         layoutOf (juce::AudioChannelSet::quadraphonic(), juce::AudioChannelSet::quadraphonic(),
                   juce::AudioChannelSet::quadraphonic()),
         false},
        {"mono in, stereo out", layoutOf (mono, mono, stereo), false},
    };

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    for (const auto& c : cases)
        EXPECT_EQ (instance->checkBusesLayoutSupported (c.layout), c.accepted) << c.name;
}

TEST_F (HostedPlugin, PassesAudioThroughBitExactly)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    for (const bool withSidechain : {true, false})
    {
        expectPassThrough<float> (*instance, withSidechain);
        expectPassThrough<double> (*instance, withSidechain);
    }
}

TEST_F (HostedPlugin, RestoresSavedStateIntoASecondInstance)
{
    auto source = createInstance();
    auto target = createInstance();
    ASSERT_TRUE (source != nullptr && target != nullptr);

    setOtherValues (*source);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    target->setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_EQ (parameterValues (*target), parameterValues (*source));
    EXPECT_NE (parameterValues (*target), parameterValues (*createInstance()));
}

TEST_F (HostedPlugin, IgnoresEmptyTruncatedAndRandomState)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    setOtherValues (*instance);

    juce::MemoryBlock hostState;
    instance->getStateInformation (hostState);
    const auto before = parameterValues (*instance);

    // Blobs that differ from the current values wherever they are read at all.
    auto other = createInstance();
    juce::MemoryBlock otherHostState;
    other->getStateInformation (otherHostState);
    const auto otherState = componentStateOf (otherHostState);

    // The wrapper appends its own private section; keeping it intact hands the cut state to the plug-in.
    const auto trailerSize = privateTrailerSize (otherState);
    const auto ownSize = otherState.getSize() - trailerSize;
    ASSERT_LT (trailerSize, otherState.getSize());

    std::vector<std::pair<juce::String, juce::MemoryBlock>> blobs{{"empty", {}}};

    for (size_t length = 1; length < ownSize; length += 3)
    {
        juce::MemoryBlock truncated (otherState.getData(), length);
        truncated.append (otherState.begin() + ownSize, trailerSize);
        blobs.push_back ({"truncated to " + juce::String ((int) length), truncated});
    }

    juce::Random random (1234);

    for (int i = 0; i < 20; ++i)
    {
        juce::MemoryBlock noise ((size_t) random.nextInt ({1, 400}));
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        blobs.push_back ({"random #" + juce::String (i), noise});
    }

    for (const auto& [name, blob] : blobs)
    {
        const auto state = withComponentState (hostState, blob);
        instance->setStateInformation (state.getData(), (int) state.getSize());
        ASSERT_EQ (parameterValues (*instance), before) << name;
    }
}
