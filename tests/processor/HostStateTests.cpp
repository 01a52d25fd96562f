/*
 * Tests saving and restoring processor state as a host does. stateOf takes getStateInformation
 * output, blobOf serializes a hand-built ValueTree in binary tree form, and restore feeds either
 * back through setStateInformation. Restoring must carry every parameter into another instance,
 * give a missing parameter its default and clear the undo history. Bytes that are empty, foreign,
 * truncated or random must leave the current values untouched.
 */
#include "ProcessorTestSupport.h"
#include "processor/Parameters.h"

#include <gtest/gtest.h>

using namespace processor_test;

namespace
{
juce::MemoryBlock stateOf (PluginAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Flushed before returning, while the stream still exists, so block holds every byte written.
juce::MemoryBlock blobOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream stream (block, false);
    tree.writeToStream (stream);
    stream.flush();
    return block;
}

void restore (PluginAudioProcessor& processor, const juce::MemoryBlock& block)
{
    // The size is narrowed to int, the type setStateInformation takes.
    processor.setStateInformation (block.getData(), (int) block.getSize());
}
} // namespace

TEST (HostState, RoundTripsIntoASecondInstance)
{
    PluginAudioProcessor source, target, fresh;
    setNonDefaultValues (source);

    restore (target, stateOf (source));
    EXPECT_EQ (parameterValues (target), parameterValues (source));
    // The first table entry still reads -1.0, the first value of a new processor's identity table.
    EXPECT_EQ (target.transferTable[0].load(), -1.0);

    // A fresh instance's state carries the defaults.
    restore (target, stateOf (fresh));
    EXPECT_EQ (parameterValues (target), parameterValues (fresh));
}

TEST (HostState, AppendsToExistingBytes)
{
    PluginAudioProcessor processor;
    const auto state = stateOf (processor);

    juce::MemoryBlock block ("abc", 3);
    processor.getStateInformation (block);

    // getStateInformation appends rather than replacing: the block holds the 3 bytes "abc"
    // followed by the whole state.
    ASSERT_EQ (block.getSize(), 3 + state.getSize());
    EXPECT_EQ (std::memcmp (block.getData(), "abc", 3), 0);
    EXPECT_EQ (std::memcmp (block.begin() + 3, state.getData(), state.getSize()), 0);
}

TEST (HostState, AMissingParameterTakesItsDefaultAndTheUndoHistoryIsCleared)
{
    PluginAudioProcessor source, target;
    setParameter (source, params::smoothing, 7.0f);
    setParameter (source, params::latencyX, 12.5f);

    auto tree = source.parameters.copyState();
    // Removes only the smoothing entry, so the restored tree lacks it while latencyX keeps its
    // non-default 12.5.
    tree.removeChild (tree.getChildWithProperty ("id", params::smoothing), nullptr);

    setParameter (target, params::smoothing, 90.0f);
    target.undoManager.beginNewTransaction();
    // Leaves an undoable change, so the test can see the restore clear the history.
    target.parameters.state.setProperty ("probe", 1, &target.undoManager);
    ASSERT_TRUE (target.undoManager.canUndo());

    restore (target, blobOf (tree));

    // 50 is smoothing's default, replacing both the source's 7 and the target's 90.
    EXPECT_EQ (params::readSmoothing (target.parameters), 50);
    EXPECT_FLOAT_EQ (params::readValue (target.parameters, params::latencyX), 12.5f);
    EXPECT_FALSE (target.undoManager.canUndo());
}

TEST (HostState, DamagedOrForeignBlobsChangeNothing)
{
    PluginAudioProcessor other;
    setParameter (other, params::scaleX, 12.0f);
    const auto valid = stateOf (other);

    juce::ValueTree foreign ("SomethingElse");
    foreign.appendChild (juce::ValueTree ("PARAM", {{"id", params::scaleX}, {"value", -20.0}}), nullptr);

    // "PARAMETERS", 0 properties, then a child count of 2^31 - 1 with no children following.
    const uint8_t hugeChildCount[] = {'P', 'A', 'R', 'A', 'M',  'E',  'T',  'E', 'R',
                                      'S', 0,   0,   4,   0xff, 0xff, 0xff, 0x7f};

    struct Case
    {
        juce::String name;
        juce::MemoryBlock blob;
    };

    std::vector<Case> cases{
        {"empty", {}},
        {"a different tree type", blobOf (foreign)},
        {"a huge child count", juce::MemoryBlock (hugeChildCount, sizeof (hugeChildCount))},
    };

    // Adds every prefix of a valid state, from 1 byte up to one byte short of its full length.
    for (size_t length = 1; length < valid.getSize(); ++length)
        cases.push_back (
            {"truncated to " + juce::String ((int) length), juce::MemoryBlock (valid.getData(), length)});

    // A fixed seed makes the 200 random blobs the same on every run.
    juce::Random random (4711);

    for (int i = 0; i < 200; ++i)
    {
        // Each blob is between 1 and 599 bytes, since the range's upper bound is excluded.
        juce::MemoryBlock noise ((size_t) random.nextInt ({1, 600}));
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        cases.push_back ({"random #" + juce::String (i), noise});
    }

    PluginAudioProcessor processor;
    setNonDefaultValues (processor);
    const auto before = parameterValues (processor);

    for (const auto& c : cases)
    {
        restore (processor, c.blob);
        ASSERT_EQ (parameterValues (processor), before) << c.name;
    }

    // A null pointer with a nonzero size must also be ignored.
    processor.setStateInformation (nullptr, 100);
    EXPECT_EQ (parameterValues (processor), before);
}
