/*
 * Checks the bytes the processor writes for a preset. createPresetData must store the current
 * transfer table at float precision along with the stored artist name. The processor's
 * presetLibrary must save a new processor's identity table to a file that decodes back.
 */
#include "presets/PresetDecoder.h"
#include "presets/TransferFunctionLibrary.h"
#include "processor/PluginAudioProcessor.h"
#include "settings/ArtistSettings.h"

#include <gtest/gtest.h>

TEST (PresetData, HoldsTheCurrentTableAndTheStoredArtist)
{
    // A name with a multi-byte UTF-8 character makes the round trip test encoding. The name is
    // cleared at the end so later tests see none.
    saveArtistName (juce::String::fromUTF8 ("Zo\xc3\xab"));
    PluginAudioProcessor processor;

    std::vector<double> bins (16384);

    for (size_t i = 0; i < bins.size(); ++i)
        bins[i] = std::sin ((double) i * 0.001) / 3.0;

    processor.writeSmoothedBinsToTransferFunction (bins);

    // Starts non-empty, and parsing from the block's start must succeed, so the stale bytes must
    // be replaced rather than left in front.
    juce::MemoryBlock data ("stale", 5);
    processor.createPresetData (data);

    const auto tree = readPresetTree (data.getData(), data.getSize());
    EXPECT_EQ (tree.getChildWithName ("metadata")["artist"].toString(),
               juce::String::fromUTF8 ("Zo\xc3\xab"));

    const auto decoded = decodeTransferFunctionPreset (tree);
    ASSERT_TRUE (decoded.ok) << decoded.errorMessage;

    // Values are expected back at float precision, so each bin is narrowed to float before
    // comparing.
    for (size_t i = 0; i < bins.size(); ++i)
        ASSERT_EQ (decoded.values[i], (double) (float) bins[i]) << i;

    saveArtistName ({});
}

TEST (PresetData, TheLibrarySavesThroughTheProcessor)
{
    PluginAudioProcessor processor;
    ASSERT_NE (processor.presetLibrary, nullptr);

    auto& library = *processor.presetLibrary;
    EXPECT_TRUE (library.userFolder.isDirectory());
    EXPECT_EQ (library.fileExtension, "tfunc");

    const auto file = library.userFolder.getChildFile ("identity.tfunc");
    ASSERT_TRUE (library.savePreset (file));

    const auto decoded = decodeTransferFunctionPresetFile (file);
    ASSERT_TRUE (decoded.ok) << decoded.errorMessage;
    // -1 and 1 are the ends of the identity table a new processor starts with.
    EXPECT_EQ (decoded.values.front(), -1.0);
    EXPECT_EQ (decoded.values.back(), 1.0);
}
