/*
 * Tests decodeTransferFunctionPreset on damaged trees, older versions, double and mixed payloads,
 * and tables that need resampling. Most rejection cases start from a real encoder result and
 * damage one part of it. Other cases build a tree directly with preset_test::presetTree. Each case
 * must give its own error message and no values. floatRounded gives the expected values for
 * payloads stored as 32-bit floats.
 */
#include "PresetTestData.h"
#include "presets/PresetDecoder.h"
#include "presets/PresetEncoder.h"
#include "presets/PresetFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using namespace preset_format;

// Each call makes a fresh encode-and-parse round trip, so no case sees another case's damage.
juce::ValueTree encodedTree()
{
    const auto encoded = encodeTransferFunctionPreset (preset_test::measuredCurve(), "Artist");
    return readPresetTree (encoded.data.getData(), encoded.data.getSize());
}

// ValueTree handles share their data, so edits made through the returned child change the whole
// tree.
juce::ValueTree baseLayerOf (juce::ValueTree tree)
{
    return tree.getChildWithName (transferFunctionType).getChildWithName (baseLayerType);
}

struct RejectionCase
{
    const char* description;
    // The tree is built only when the case runs, so every case starts from a new tree.
    std::function<juce::ValueTree()> makeTree;
    const char* expectedMessage;
};

const RejectionCase rejectionCases[] = {
    {"invalid tree", [] { return juce::ValueTree(); }, "Invalid ValueTree"},
    {"foreign type", [] { return juce::ValueTree ("PARAMETERS"); }, "ValueTree is not a Preset type"},
    {"version 2", [] { return encodedTree().setProperty (formatVersion, 2, nullptr); },
     "Unsupported format version: 2 (expected 3, 4, or 5)"},
    {"version 6", [] { return encodedTree().setProperty (formatVersion, 6, nullptr); },
     "Unsupported format version: 6 (expected 3, 4, or 5)"},
    {"no version",
     []
     {
         // The expected message reports version 0, so a missing version property is read as 0.
         auto tree = encodedTree();
         tree.removeProperty (formatVersion, nullptr);
         return tree;
     },
     "Unsupported format version: 0 (expected 3, 4, or 5)"},
    {"no transferFunction",
     []
     {
         auto tree = encodedTree();
         tree.removeChild (tree.getChildWithName (transferFunctionType), nullptr);
         return tree;
     },
     "Missing transferFunction element"},
    {"no baseLayer",
     []
     {
         auto tree = encodedTree();
         tree.getChildWithName (transferFunctionType).removeAllChildren (nullptr);
         return tree;
     },
     "Missing or invalid baseLayer element"},
    {"baseLayer without data",
     []
     {
         auto tree = encodedTree();
         baseLayerOf (tree).removeProperty (dataF32, nullptr);
         return tree;
     },
     "Missing or invalid baseLayer element"},
    {"payload is text",
     [] {
         // The default version 5 and no compression property. Text in dataF32 is not binary data,
         // so extraction fails.
         return preset_test::presetTree ({{dataF32, "1 2 3"}});
     },
     "Failed to extract binary data from baseLayer"},
    {"upper-case ZLIB",
     []
     {
         auto tree = encodedTree();
         // The compression name is compared with its case: the lower-case "zlib" is accepted in
         // other cases, but this one is refused.
         baseLayerOf (tree).setProperty (compression, "ZLIB", nullptr);
         return tree;
     },
     "Unsupported compression type: ZLIB"},
    {"empty payload",
     [] {
         return preset_test::presetTree ({{compression, "none"}, {dataF32, juce::MemoryBlock()}});
     },
     "Empty base layer payload"},
    {"infinite value",
     [] {
         // HUGE_VAL is positive infinity on IEEE platforms, so one entry in the middle of the
         // doubles is non-finite.
         return preset_test::presetTree (
             {{dataF64, preset_test::littleEndianBytes ({0.5, HUGE_VAL, 0.25}, 8)}});
     },
     "Non-finite value in base layer payload"},
    {"payload shorter than one float",
     [] {
         // Three bytes do not make one whole 4-byte float, so no value is read and the error is
         // the same as for an empty payload.
         return preset_test::presetTree ({{dataF32, juce::MemoryBlock ("abc", 3)}});
     },
     "Empty base layer payload"},
    {"zlib stream of nothing",
     [] {
         // Compressing zero bytes gives a valid zlib stream that inflates to nothing.
         return preset_test::presetTree ({{compression, "zlib"}, {dataF32, preset_test::zlibCompress ({})}});
     },
     "Empty base layer payload"},
};

// A double cast through float and back equals the value the decoder reads from a float payload.
std::vector<double> floatRounded (const std::vector<double>& values)
{
    std::vector<double> rounded;
    for (const auto value : values)
        rounded.push_back ((double) (float) value);

    return rounded;
}
} // namespace

TEST (PresetDecoder, RejectsEachDamageWithItsMessage)
{
    for (const auto& c : rejectionCases)
    {
        const auto result = decodeTransferFunctionPreset (c.makeTree());

        EXPECT_FALSE (result.ok) << c.description;
        EXPECT_TRUE (result.values.empty()) << c.description;
        // Streaming the description after each check names the failing case.
        EXPECT_EQ (result.errorMessage, c.expectedMessage) << c.description;
    }
}

TEST (PresetDecoder, AcceptsOlderVersionsDoublesAndUncompressedPayloads)
{
    const auto curve = preset_test::measuredCurve();

    for (const auto version : {3, 4})
    {
        const auto result =
            decodeTransferFunctionPreset (encodedTree().setProperty (formatVersion, version, nullptr));
        // Versions 3 and 4 decode the same float payload as version 5.
        ASSERT_TRUE (result.ok) << version;
        EXPECT_EQ (result.values, floatRounded (curve));
    }

    // Doubles without a compression property are taken as they are, whatever the version says.
    const auto doubles = decodeTransferFunctionPreset (
        preset_test::presetTree ({{dataF64, preset_test::littleEndianBytes (curve, 8)}}, 3));
    ASSERT_TRUE (doubles.ok) << doubles.errorMessage;
    EXPECT_EQ (doubles.values, curve);

    // Floats win over doubles; a trailing partial element is ignored.
    auto floats = preset_test::littleEndianBytes (curve, 4);
    // Three extra bytes do not complete a float, so exactly 16384 floats are read.
    floats.append ("xyz", 3);
    // If the decoder chose dataF64, its single 0.5 would give a constant table; the float-rounded
    // curve shows it chose dataF32.
    const auto both = decodeTransferFunctionPreset (preset_test::presetTree (
        {{compression, "none"}, {dataF32, floats}, {dataF64, preset_test::littleEndianBytes ({0.5}, 8)}}));
    ASSERT_TRUE (both.ok) << both.errorMessage;
    EXPECT_EQ (both.values, floatRounded (curve));
}

TEST (PresetDecoder, StretchesShorterTablesOntoTheFullGrid)
{
    // 8192 entries is half the table size of 16384, so the decoder must stretch the source.
    std::vector<double> half (8192);
    for (size_t i = 0; i < half.size(); ++i)
        half[i] = std::sin (0.001 * (double) i) - 0.25;

    const auto result = decodeTransferFunctionPreset (
        preset_test::presetTree ({{dataF64, preset_test::littleEndianBytes (half, 8)}}));

    ASSERT_TRUE (result.ok) << result.errorMessage;
    ASSERT_EQ (result.values.size(), 16384u);
    // The first entry must equal the source exactly; the last is compared with EXPECT_DOUBLE_EQ,
    // which allows a few units in the last place.
    EXPECT_EQ (result.values.front(), half.front());
    EXPECT_DOUBLE_EQ (result.values.back(), half.back());

    // Entry 2 lies at 2 * 8191 / 16383 of the source, just short of source entry 1.
    const auto position = 2.0 * 8191.0 / 16383.0;
    EXPECT_DOUBLE_EQ (result.values[2], half[0] + position * (half[1] - half[0]));
}

TEST (PresetDecoder, ResamplesSingleValuesAndLines)
{
    // A single value has no slope, so it fills all 16384 entries.
    EXPECT_EQ (resampleToTableSize ({0.75}), std::vector<double> (16384, 0.75));

    const auto line = resampleToTableSize ({-1.0, 1.0});
    ASSERT_EQ (line.size(), 16384u);
    // Every 1000th entry is checked; for example, i = 16000 gives -1 + 32000 / 16383, about
    // 0.9533.
    for (size_t i = 0; i < line.size(); i += 1000)
        EXPECT_NEAR (line[i], -1.0 + 2.0 * (double) i / 16383.0, 1e-12);
}
