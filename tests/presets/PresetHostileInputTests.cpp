/*
 * Feeds damaged and crafted bytes through readPresetTree and the decoder. The damage covers
 * truncation, random bit flips, a cut zlib stream, zlib streams that inflate far past the payload
 * cap, and headers that claim huge sizes, counts or nesting. Each outcome must be a full table or
 * an error with no values. Small helpers build raw byte blocks, join them and stream-compress
 * zeros. The same checks are run on files read from a temporary folder.
 */
#include "TemporaryFolder.h"
#include "PresetTestData.h"
#include "presets/PresetDecoder.h"
#include "presets/PresetEncoder.h"
#include "presets/PresetFormat.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>

namespace
{
using namespace preset_format;

juce::MemoryBlock validFile()
{
    return encodeTransferFunctionPreset (preset_test::measuredCurve(), "Artist").data;
}

// Every damaged file must give either a full table or an error, nothing in between.
void expectCleanOutcome (const juce::MemoryBlock& bytes, const juce::String& description)
{
    // Both stages run: parsing the bytes into a tree, then decoding that tree.
    const auto result = decodeTransferFunctionPreset (readPresetTree (bytes.getData(), bytes.getSize()));

    if (result.ok)
        EXPECT_EQ (result.values.size(), (size_t) tableSize) << description;
    else
        EXPECT_TRUE (result.errorMessage.isNotEmpty() && result.values.empty()) << description;
}

juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (const auto v : values)
    {
        // Each int is narrowed to one char, so the list reads as raw bytes.
        const auto c = (char) v;
        block.append (&c, 1);
    }

    return block;
}

juce::MemoryBlock operator+ (juce::MemoryBlock a, const juce::MemoryBlock& b)
{
    // a is taken by value, so neither operand is changed.
    a.append (b.getData(), b.getSize());
    return a;
}

// A zlib stream that inflates to the given number of zero bytes, made without holding them in memory.
juce::MemoryBlock zlibOfZeros (size_t numBytes)
{
    // Two 64 KiB buffers are reused for every chunk; only the compressed output grows.
    std::vector<Bytef> zeros (1 << 16), out (1 << 16);
    juce::MemoryBlock compressed;
    z_stream stream{};
    deflateInit (&stream, 1);

    for (auto remaining = numBytes;;)
    {
        const auto chunk = std::min (remaining, zeros.size());
        remaining -= chunk;
        stream.next_in = zeros.data();
        stream.avail_in = (uInt) chunk;
        // Z_FINISH is passed only with the last chunk. With numBytes 0, the loop runs once with
        // empty input and gives a stream of nothing.
        const auto flush = remaining == 0 ? Z_FINISH : Z_NO_FLUSH;

        do
        {
            stream.next_out = out.data();
            stream.avail_out = (uInt) out.size();
            deflate (&stream, flush);
            compressed.append (out.data(), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);

        if (remaining == 0)
            break;
    }

    deflateEnd (&stream);
    return compressed;
}

juce::MemoryBlock cString (const char* text)
{
    // The size includes the terminating zero, as the format's names do.
    return juce::MemoryBlock (text, strlen (text) + 1);
}
} // namespace

TEST (PresetHostileInput, TruncatedFilesAreRejected)
{
    const auto file = validFile();

    // Every length below 400, then steps of 61. The full length itself is never reached, so every
    // block tried is a proper prefix.
    for (size_t length = 0; length < file.getSize(); length += (length < 400 ? 1 : 61))
    {
        const juce::MemoryBlock truncated (file.getData(), length);
        const auto result =
            decodeTransferFunctionPreset (readPresetTree (truncated.getData(), truncated.getSize()));

        EXPECT_FALSE (result.ok) << "length " << length;
        // Every truncation must fail while the tree is parsed, before decoding begins.
        EXPECT_EQ (result.errorMessage, "Invalid ValueTree") << "length " << length;
    }
}

TEST (PresetHostileInput, BitFlipsGiveATableOrAnError)
{
    const auto file = validFile();
    // A fixed seed makes all 300 trials the same on every run.
    std::mt19937 random (20261212);

    for (int trial = 0; trial < 300; ++trial)
    {
        auto damaged = file;
        // Trials cycle through 1, 2, 3 and 4 flips.
        const auto flips = 1 + trial % 4;

        for (int f = 0; f < flips; ++f)
        {
            const auto position = random() % damaged.getSize();
            // One random bit of a random byte is flipped. A position can repeat, which may undo an
            // earlier flip.
            damaged[position] = (char) (damaged[position] ^ (1 << (random() % 8)));
        }

        expectCleanOutcome (damaged, "trial " + juce::String (trial));
    }
}

TEST (PresetHostileInput, ADamagedZlibStreamKeepsWhatWasInflatedBeforeTheDamage)
{
    const auto floats = preset_test::littleEndianBytes (preset_test::measuredCurve(), 4);
    const auto compressed = preset_test::zlibCompress (floats);
    // The stream is cut in the middle. Decoding must still succeed, starting from the bytes that
    // inflated before the cut.
    const juce::MemoryBlock firstHalf (compressed.getData(), compressed.getSize() / 2);

    const auto result = decodeTransferFunctionPreset (
        preset_test::presetTree ({{compression, "zlib"}, {dataF32, firstHalf}}));

    ASSERT_TRUE (result.ok) << result.errorMessage;
    EXPECT_EQ (result.values.front(), (double) (float) preset_test::measuredCurve().front());
}

TEST (PresetHostileInput, AZlibBombStopsAtThePayloadCap)
{
    const auto decodeZeros = [] (size_t numBytes)
    {
        return decodeTransferFunctionPreset (
            preset_test::presetTree ({{compression, "zlib"}, {dataF32, zlibOfZeros (numBytes)}}));
    };

    // A stream that inflates to exactly maxPayloadBytes is accepted and gives an all-zero table.
    const auto atCap = decodeZeros (maxPayloadBytes);
    ASSERT_TRUE (atCap.ok) << atCap.errorMessage;
    EXPECT_EQ (atCap.values, std::vector<double> ((size_t) tableSize, 0.0));

    // One byte over the cap, and 256 MiB (268435456 bytes), must both be refused with the same
    // message.
    for (const auto size :
         {maxPayloadBytes + 1, (size_t) 256 << 20}) // the second is about 256 KiB compressed
    {
        const auto bomb = decodeZeros (size);
        EXPECT_FALSE (bomb.ok);
        EXPECT_EQ (bomb.errorMessage, "Decompressed base layer payload exceeds 16777216 bytes");
    }
}

TEST (PresetHostileInput, SizesInsideTheDataAreNeverTrusted)
{
    const auto header = cString ("Preset") + bytes ({0x01, 0x01}) + cString ("formatVersion");

    std::string nested;
    // One 4-byte pattern is repeated 100000 times and closed by a different one, giving the
    // nested-nodes case.
    for (int i = 0; i < 100000; ++i)
        nested.append ("n\0\0\1", 4);
    nested.append ("n\0\0\0", 4);
    const juce::MemoryBlock deepNesting (nested.data(), nested.size());

    const auto emptyBinary = bytes ({0x01, 0x01, 0x08});
    const auto repeatedProperty = cString ("Preset") + bytes ({0x01, 0x02}) + cString ("data") + emptyBinary +
                                  cString ("data") + emptyBinary + bytes ({0x00});

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        {"binary value of 2 GB", header + bytes ({0x04, 0xff, 0xff, 0xff, 0x7f, 0x08, 0x00})},
        {"string of 2 GB", header + bytes ({0x04, 0xff, 0xff, 0xff, 0x7f, 0x05, 0x41})},
        {"two billion children", cString ("Preset") + bytes ({0x00, 0x04, 0xff, 0xff, 0xff, 0x7f})},
        {"negative property count", cString ("Preset") + bytes ({0x81, 0x01, 0x00})},
        {"array of a billion elements", header + bytes ({0x01, 0x06, 0x07, 0x04, 0x00, 0xca, 0x9a, 0x3b})},
        {"100000 nested nodes", deepNesting},
        {"the same property twice", repeatedProperty},
    };

    for (const auto& [description, data] : cases)
    {
        const auto result = decodeTransferFunctionPreset (readPresetTree (data.getData(), data.getSize()));
        // Whatever size or depth is claimed, every case must fail while the tree is parsed.
        EXPECT_EQ (result.errorMessage, "Invalid ValueTree") << description;
    }
}

TEST (PresetHostileInput, FilesAreReadThroughTheSameChecks)
{
    // A uniquely named folder, deleted at the end of the test.
    const auto folder = uniqueTemporaryFolder ("quenmark-preset-files");
    ASSERT_TRUE (folder.createDirectory());

    const auto good = folder.getChildFile ("good.tfunc");
    const auto damaged = folder.getChildFile ("damaged.tfunc");
    const auto file = validFile();
    good.replaceWithData (file.getData(), file.getSize());
    // The damaged copy is one byte short, which must give the same parse error as a truncated
    // block in memory.
    damaged.replaceWithData (file.getData(), file.getSize() - 1);

    EXPECT_TRUE (decodeTransferFunctionPresetFile (good).ok);
    EXPECT_EQ (decodeTransferFunctionPresetFile (damaged).errorMessage, "Invalid ValueTree");
    // A file that does not exist must also give a failed result.
    EXPECT_FALSE (decodeTransferFunctionPresetFile (folder.getChildFile ("missing.tfunc")).ok);

    folder.deleteRecursively();
}
