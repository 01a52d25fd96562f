/*
 * Loads the built plug-in through each hosted format and checks what a host sees: its identity,
 * buses, the nine parameters and their choices, accepted layouts, bit-exact audio pass-through and
 * state save and restore. Each test is parameterised by a Format, whose flags decide where formats
 * may differ: double precision, fixed ports, parameter order and value texts. expectedParameters
 * drives the parameter checks through normalised. savedParameterTree reads the plug-in's own state
 * back out of the host blob with format.pluginStateOf. Each state save or comparison follows
 * exchangeParameterValues, so the values just set are the ones saved or compared.
 */
#include "HostedProbe.h"

#include <gtest/gtest.h>

using namespace hosted_probe;

namespace
{
const auto mono = juce::AudioChannelSet::mono();
const auto stereo = juce::AudioChannelSet::stereo();
const auto disabled = juce::AudioChannelSet::disabled();

// A fatal failure in SetUp stops the test body, so no test runs against a format whose plug-in was
// not found.
class HostedPlugin : public testing::TestWithParam<const Format*>
{
protected:
    void SetUp() override
    {
        ASSERT_NE (description (format), nullptr) << "no " << format.name << " plug-in found";
    }

    const Format& format = *GetParam();
};

struct ExpectedParameter
{
    const char* id;
    const char* name;
    float min, max, defaultValue; // denormalised; for a choice min = 0, max = number of choices - 1
    float otherValue;             // a legal value away from the default
    juce::StringArray choices;    // empty for float and int parameters
    // Only Smoothing sets this; it selects the whole-number text check instead of the 0.01 step
    // check.
    bool isInt = false;
};

// The table order is the order the plug-in must publish in, but this is checked only for formats
// that keep parameter order. Every row has max above min.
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

float normalised (const ExpectedParameter& p, float value)
{
    // Example: Scale X at 12.5 gives (12.5 + 36) / 72, about 0.674. Time Window choice 2 gives 2 /
    // 4 = 0.5.
    return (value - p.min) / (p.max - p.min);
}

void setOtherValues (const Format& format, juce::AudioPluginInstance& instance)
{
    // A parameter that cannot be found is skipped here; other tests fail on it.
    for (const auto& expected : expectedParameters)
        if (auto* parameter = parameterWithId (format, instance, expected.id))
            parameter->setValueNotifyingHost (normalised (expected, expected.otherValue));
}

template <typename Sample>
juce::AudioBuffer<Sample> makeNoise (int numChannels, int numSamples, juce::Random& random)
{
    juce::AudioBuffer<Sample> buffer (numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, (Sample) (random.nextDouble() * 2.0 - 1.0));

    // The smallest subnormal must also come through unchanged, so any flushing of subnormals
    // breaks the bit-exact check. The buffer needs at least one channel and eight samples.
    buffer.setSample (0, 7, std::numeric_limits<Sample>::denorm_min());
    return buffer;
}

template <typename Sample>
void expectPassThrough (const Format& format, juce::AudioPluginInstance& instance, bool withSidechain)
{
    SCOPED_TRACE (std::string (sizeof (Sample) == 4 ? "float" : "double") +
                  (withSidechain ? ", sidechain on" : ", sidechain off"));

    ASSERT_TRUE (prepare (format, instance, withSidechain,
                          sizeof (Sample) == 4 ? juce::AudioProcessor::singlePrecision
                                               : juce::AudioProcessor::doublePrecision,
                          48000.0, 512));

    const auto numChannels =
        juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    // The channel count the host exposes must match what the format reports for this sidechain
    // state.
    ASSERT_EQ (numChannels, hostChannelsWith (format, withSidechain));
    // A fixed seed makes every run feed the same noise.
    juce::Random random (99);
    auto input = makeNoise<Sample> (numChannels, 4 * 512, random);
    silenceSwitchedOffSidechain (input, withSidechain);
    juce::AudioBuffer<Sample> block;

    // 2048 samples are exactly four full 512-sample blocks, so every block is the full announced
    // size.
    for (int start = 0; start < input.getNumSamples(); start += 512)
        ASSERT_TRUE (processesBitExactly (instance, input, start, 512, block)) << "block at " << start;

    // Released so the next call can prepare the same instance again with another precision or
    // sidechain state.
    instance.releaseResources();
}

// The plug-in's own state saved by one instance, read back from the host's blob.
juce::ValueTree savedParameterTree (const Format& format, juce::AudioPluginInstance& instance)
{
    exchangeParameterValues (instance);
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    // Strips the wrapper's own additions from the host blob, leaving the bytes the plug-in itself
    // wrote.
    const auto own = format.pluginStateOf (hostState);
    return juce::ValueTree::readFromData (own.getData(), own.getSize());
}

juce::var savedValueOf (const juce::ValueTree& tree, const char* id)
{
    // A missing child gives an empty var, which equals no choice index, so the caller's comparison
    // fails.
    return tree.getChildWithProperty ("id", id).getProperty ("value");
}
} // namespace

TEST_P (HostedPlugin, AnnouncesItsIdentity)
{
    EXPECT_EQ (description (format)->name, "Quenmark Probe");
    EXPECT_EQ (description (format)->manufacturerName, "Vantorel");
    EXPECT_EQ (description (format)->pluginFormatName, format.name);
    EXPECT_FALSE (description (format)->isInstrument);

    // Where each format keeps the version and the kind of plug-in.
    if (&format == &vst3())
    {
        EXPECT_EQ (description (format)->version, "0.1.0");
        EXPECT_EQ (description (format)->category, "Fx");
    }
    else
    {
        EXPECT_EQ (description (format)->fileOrIdentifier, format.identifier);
        EXPECT_EQ (description (format)->category, "Plugin");
    }

    auto instance = createInstance (format);
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "Quenmark Probe");
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    // With no latency and no tail, each output sample lines up with its input sample, which the
    // bit-exact tests rely on.
    EXPECT_EQ (instance->getLatencySamples(), 0);
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
    // Must agree with the Format flag, because that flag alone decides whether the tests run a
    // double-precision pass.
    EXPECT_EQ (instance->supportsDoublePrecisionProcessing(), format.carriesDoublePrecision);
    EXPECT_TRUE (instance->hasEditor());
    EXPECT_NE (instance->getBypassParameter(), nullptr);
}

TEST_P (HostedPlugin, HasInputSidechainAndOutputBuses)
{
    auto instance = createInstance (format);
    ASSERT_NE (instance, nullptr);
    // Two input buses, main and sidechain, and one output, all stereo by default.
    ASSERT_EQ (instance->getBusCount (true), 2);
    ASSERT_EQ (instance->getBusCount (false), 1);

    EXPECT_EQ (instance->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance->getBus (true, 1)->getName(), "Sidechain");
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");

    EXPECT_EQ (instance->getBus (true, 0)->getCurrentLayout(), stereo);
    EXPECT_EQ (instance->getBus (true, 1)->getCurrentLayout(), stereo);
    EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout(), stereo);
}

TEST_P (HostedPlugin, PublishesTheNineParametersWithTheirRangesAndChoices)
{
    auto instance = createInstance (format);
    ASSERT_NE (instance, nullptr);
    const auto parameters = ownParameters (*instance);
    // Must equal the nine rows of expectedParameters.
    ASSERT_EQ (parameters.size(), std::size (expectedParameters));

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.id);
        // Looked up by ID, because the index matches the table only where the format keeps
        // parameter order.
        auto* found = parameterWithId (format, *instance, expected.id);
        ASSERT_NE (found, nullptr);
        auto& parameter = *found;

        if (format.keepsParameterOrder)
        {
            EXPECT_EQ (&parameter, parameters[i]);
        }

        EXPECT_EQ (parameter.getName (100), expected.name);
        EXPECT_TRUE (parameter.isAutomatable());
        EXPECT_FALSE (parameter.isMetaParameter());
        // Example: Smoothing's default of 50 is (50 - 1) / 99, about 0.495, when normalised.
        EXPECT_NEAR (parameter.getDefaultValue(), normalised (expected, expected.defaultValue), 1.0e-6);

        if (! expected.choices.isEmpty())
        {
            // The host offers the choices by name, each at the value the plug-in takes for it.
            EXPECT_TRUE (parameter.isDiscrete());
            EXPECT_EQ (parameter.getNumSteps(), expected.choices.size());

            for (int c = 0; c < expected.choices.size(); ++c)
                EXPECT_EQ (parameter.getText (normalised (expected, (float) c), 100), expected.choices[c]);
        }
        else
        {
            EXPECT_NEAR (parameter.getText (0.0f, 100).getDoubleValue(), expected.min, 1.0e-9);
            EXPECT_NEAR (parameter.getText (1.0f, 100).getDoubleValue(), expected.max, 1.0e-9);

            // Continuous for the host; the plug-in snaps the values to whole numbers or to steps of 0.01.
            if (format.asksThePluginForValueTexts)
            {
                EXPECT_FALSE (parameter.isDiscrete());
                // Example: Smoothing at 7.4 must read as 7. Latency X at 1.2345 must read as 1.23,
                // and Scale X at -34.7655 as -34.77.
                const auto between = expected.isInt ? 7.4f : expected.min + 1.2345f;
                const auto snapped = expected.isInt ? 7.0 : (double) expected.min + 1.23;
                EXPECT_NEAR (parameter.getText (normalised (expected, between), 100).getDoubleValue(),
                             snapped, 1.0e-4);
            }
        }
    }
}

// Each choice the host offers by name reaches the plug-in as that choice.
TEST_P (HostedPlugin, AChoiceSetByNameIsTheChoiceThePluginTakes)
{
    auto instance = createInstance (format);
    ASSERT_NE (instance, nullptr);

    for (const auto& expected : expectedParameters)
    {
        auto* parameter = parameterWithId (format, *instance, expected.id);
        ASSERT_NE (parameter, nullptr) << expected.id;

        for (int c = 0; c < expected.choices.size(); ++c)
        {
            // The text is turned into a value by the host and set from there. The saved tree must
            // then hold the choice's index as a double. Parameters without choices skip this loop.
            parameter->setValueNotifyingHost (parameter->getValueForText (expected.choices[c]));
            EXPECT_EQ (savedValueOf (savedParameterTree (format, *instance), expected.id),
                       juce::var ((double) c))
                << expected.id << " set to " << expected.choices[c];
        }
    }
}

TEST_P (HostedPlugin, AcceptsOnlyMatchingBusLayouts)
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

    // A host negotiates the layout while the plug-in is not running.
    auto instance = createInstance (format);
    ASSERT_NE (instance, nullptr);
    // Released first, so layouts are checked on an instance that is not running.
    instance->releaseResources();
    const auto declared = layoutOf (stereo, stereo, stereo);

    // A format with fixed ports may accept only the declared stereo layout, so there only the
    // first case is accepted.
    for (const auto& c : cases)
        EXPECT_EQ (instance->checkBusesLayoutSupported (c.layout),
                   c.accepted && (! format.hasFixedPorts || c.layout == declared))
            << c.name;
}

TEST_P (HostedPlugin, PassesAudioThroughBitExactly)
{
    auto instance = createInstance (format);
    ASSERT_NE (instance, nullptr);

    for (const bool withSidechain : {true, false})
    {
        // Float always runs; the double pass runs only where the format carries it. The same
        // instance is re-prepared for each sidechain state.
        expectPassThrough<float> (format, *instance, withSidechain);

        if (format.carriesDoublePrecision)
            expectPassThrough<double> (format, *instance, withSidechain);
    }
}

TEST_P (HostedPlugin, RestoresSavedStateIntoASecondInstance)
{
    auto source = createInstance (format);
    auto target = createInstance (format);
    ASSERT_TRUE (source != nullptr && target != nullptr);

    setOtherValues (format, *source);
    exchangeParameterValues (*source);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    target->setStateInformation (state.getData(), (int) state.getSize());
    // Follows the load, so the compared values are those the target took from the state.
    exchangeParameterValues (*target);

    EXPECT_EQ (parameterValues (*target), parameterValues (*source));
    // Compares against a fresh default instance, so the restore cannot pass merely because both
    // sides kept their defaults.
    EXPECT_NE (parameterValues (*target), parameterValues (*createInstance (format)));
}

TEST_P (HostedPlugin, IgnoresEmptyTruncatedAndRandomState)
{
    auto instance = createInstance (format);
    ASSERT_NE (instance, nullptr);

    // The instance moves away from the defaults before saving, so that blobs built from default
    // state differ from its values.
    setOtherValues (format, *instance);
    exchangeParameterValues (*instance);

    juce::MemoryBlock hostState;
    instance->getStateInformation (hostState);
    const auto before = parameterValues (*instance);

    // Blobs that differ from the current values wherever they are read at all.
    auto other = createInstance (format);
    juce::MemoryBlock otherHostState;
    other->getStateInformation (otherHostState);
    const auto otherState = format.pluginStateOf (otherHostState);
    // A non-empty state is needed to build the truncated blobs.
    ASSERT_GT (otherState.getSize(), 0u);

    std::vector<std::pair<juce::String, juce::MemoryBlock>> blobs{{"empty", {}}};

    // Example: a 10-byte state gives blobs of 1, 4 and 7 bytes.
    for (size_t length = 1; length < otherState.getSize(); length += 3)
        blobs.push_back ({"truncated to " + juce::String ((int) length), {otherState.getData(), length}});

    juce::Random random (1234);

    for (int i = 0; i < 20; ++i)
    {
        // Sizes range from 1 to 399 bytes; the upper bound of the range is excluded.
        juce::MemoryBlock noise ((size_t) random.nextInt ({1, 400}));
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        blobs.push_back ({"random #" + juce::String (i), noise});
    }

    for (const auto& [name, blob] : blobs)
    {
        // The wrapper's own additions stay intact, so the plug-in is handed exactly the broken blob.
        const auto state = format.withPluginState (hostState, blob);
        // Confirms that packing the blob into the host state and reading it back gives the same
        // bytes, so the plug-in receives exactly the broken blob.
        ASSERT_EQ (format.pluginStateOf (state), blob) << name;
        instance->setStateInformation (state.getData(), (int) state.getSize());
        exchangeParameterValues (*instance);
        // After each blob, the values must be unchanged from those saved before any blob was
        // loaded.
        ASSERT_EQ (parameterValues (*instance), before) << name;
    }
}

// Test names take the format's name, such as "LV2".
INSTANTIATE_TEST_SUITE_P (Formats, HostedPlugin, testing::ValuesIn (builtFormats()),
                          [] (const auto& testCase) { return std::string (testCase.param->name); });
