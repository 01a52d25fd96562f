/*
 * Tests the processor's fixed surface: the identity transfer table it starts with, its single
 * program, the bus layouts it accepts, and how parameter readers round and clamp choice values.
 * layoutOf builds a BusesLayout from input and output channel-set lists for the layout cases.
 */
#include "ProcessorTestSupport.h"
#include "processor/Parameters.h"

#include <gtest/gtest.h>

using namespace processor_test;

namespace
{
const auto mono = juce::AudioChannelSet::mono();
const auto stereo = juce::AudioChannelSet::stereo();
const auto disabled = juce::AudioChannelSet::disabled();

juce::AudioProcessor::BusesLayout layoutOf (juce::Array<juce::AudioChannelSet> inputs,
                                            juce::Array<juce::AudioChannelSet> outputs)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses = inputs;
    layout.outputBuses = outputs;
    return layout;
}
} // namespace

TEST (ProcessorShell, StartsWithTheIdentityTable)
{
    PluginAudioProcessor processor;

    ASSERT_EQ (processor.transferTable.size(), 16384u);
    EXPECT_EQ (processor.transferTable[0].load(), -1.0);
    EXPECT_EQ (processor.transferTable[16383].load(), 1.0);
    // Entries run evenly from -1 to 1 over 16384 slots, entry i being -1 + 2i/16383. Entry 8191 is
    // therefore -1/16383, just below zero.
    EXPECT_DOUBLE_EQ (processor.transferTable[8191].load(), -1.0 + 2.0 * 8191.0 / 16383.0);
}

TEST (ProcessorShell, HasOneProgramNamedDefault)
{
    PluginAudioProcessor processor;

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    // A name asked for outside the one program is empty, and setCurrentProgram leaves the current
    // program at 0.
    EXPECT_EQ (processor.getProgramName (5), "");

    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST (ProcessorShell, AcceptsMatchingMainLayoutsWithAnOptionalMatchingSidechain)
{
    struct Case
    {
        const char* name;
        juce::AudioProcessor::BusesLayout layout;
        bool accepted;
    };

    // Accepted layouts have an output equal to the main input, mono or stereo, plus a sidechain
    // that matches the main input, is disabled or is absent.
    const Case cases[] = {
        {"stereo, stereo sidechain", layoutOf ({stereo, stereo}, {stereo}), true},
        {"mono, mono sidechain", layoutOf ({mono, mono}, {mono}), true},
        {"stereo, sidechain disabled", layoutOf ({stereo, disabled}, {stereo}), true},
        {"stereo, no sidechain bus", layoutOf ({stereo}, {stereo}), true},
        {"stereo with a mono sidechain", layoutOf ({stereo, mono}, {stereo}), false},
        {"mono with a stereo sidechain", layoutOf ({mono, stereo}, {mono}), false},
        {"quadraphonic",
         layoutOf ({juce::AudioChannelSet::quadraphonic()}, {juce::AudioChannelSet::quadraphonic()}), false},
        {"mono in, stereo out", layoutOf ({mono, mono}, {stereo}), false},
        {"main input disabled", layoutOf ({disabled, stereo}, {stereo}), false},
        {"output disabled", layoutOf ({stereo, stereo}, {disabled}), false},
    };

    PluginAudioProcessor processor;

    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (c.layout), c.accepted) << c.name;
}

TEST (ProcessorShell, ReadsChoicesRoundedAndClamped)
{
    PluginAudioProcessor processor;

    // The last argument is how many choices the reader knows. With 2, the default captureAlgorithm
    // reads as index 1.
    EXPECT_EQ (params::readChoiceIndex (processor.parameters, params::captureAlgorithm, 2), 1);
    // The default capture length is 65536 samples and the default smoothing is 50.
    EXPECT_EQ (params::readCaptureLengthSamples (processor.parameters), 65536);
    EXPECT_EQ (params::readSmoothing (processor.parameters), 50);

    // Choice 3 reads as 131072 samples, and read through a reader that knows only 2 choices it
    // comes out as index 1, the highest valid one.
    setParameter (processor, params::captureLength, 3.0f);
    EXPECT_EQ (params::readCaptureLengthSamples (processor.parameters), 131072);

    // A reader that knows fewer choices than the parameter clamps instead of running off its table.
    EXPECT_EQ (params::readChoiceIndex (processor.parameters, params::captureLength, 2), 1);
}
