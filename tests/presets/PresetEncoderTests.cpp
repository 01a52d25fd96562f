/*
 * Checks the encoder against a file rebuilt byte by byte by small append helpers for names, packed
 * integers, strings and binary values. Encoder output is compared whole with that file. The zlib
 * payload is inflated to check its size. A round trip through the decoder must give each entry's
 * float rounding, and a table of the wrong size must be refused.
 */
#include "PresetTestData.h"
#include "presets/PresetDecoder.h"
#include "presets/PresetEncoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>

namespace
{
using Bytes = std::vector<uint8_t>;

void appendName (Bytes& bytes, const char* name)
{
    // A name is written as its bytes followed by a zero terminator.
    for (auto* c = name; *c != 0; ++c)
        bytes.push_back ((uint8_t) *c);

    bytes.push_back (0);
}

// A count byte comes first, then the value's bytes from lowest to highest. Leading zeros are
// dropped: 300 (0x012C) gives {0x02, 0x2C, 0x01}, and 0 gives just {0x00}.
void appendPackedInt (Bytes& bytes, uint32_t value)
{
    Bytes magnitude;
    for (; value != 0; value >>= 8)
        magnitude.push_back ((uint8_t) (value & 0xff));

    bytes.push_back ((uint8_t) magnitude.size());
    bytes.insert (bytes.end(), magnitude.begin(), magnitude.end());
}

void appendString (Bytes& bytes, const juce::String& text)
{
    const auto utf8 = text.toStdString();
    // The length counts the type byte and the terminator as well as the text: "A" has length 3,
    // written as {0x01, 0x03}.
    appendPackedInt (bytes, (uint32_t) utf8.size() + 2);
    bytes.push_back (0x05);
    bytes.insert (bytes.end(), utf8.begin(), utf8.end());
    bytes.push_back (0);
}

void appendBinary (Bytes& bytes, const juce::MemoryBlock& data)
{
    // A binary value has no terminator, so only the type byte is added to its length.
    appendPackedInt (bytes, (uint32_t) data.getSize() + 1);
    bytes.push_back (0x08);
    const auto* begin = static_cast<const uint8_t*> (data.getData());
    bytes.insert (bytes.end(), begin, begin + data.getSize());
}

// The complete file, written out byte by byte from the format's description.
Bytes expectedFile (const juce::String& artist, const juce::MemoryBlock& payload)
{
    Bytes b;
    appendName (b, "Preset");
    b.insert (b.end(), {0x01, 0x01});
    appendName (b, "formatVersion");
    b.insert (b.end(), {0x01, 0x05, 0x01, 0x05, 0x00, 0x00, 0x00});
    b.insert (b.end(), {0x01, 0x02});

    appendName (b, "metadata");
    b.insert (b.end(), {0x01, 0x04});
    appendName (b, "name");
    // An empty string still takes 2 bytes, its type byte and terminator, so it is written as
    // {0x01, 0x02, 0x05, 0x00}.
    appendString (b, {});
    appendName (b, "artist");
    appendString (b, artist);
    appendName (b, "tags");
    appendString (b, {});
    appendName (b, "description");
    appendString (b, {});
    b.push_back (0x00);

    appendName (b, "transferFunction");
    b.insert (b.end(), {0x01, 0x01});
    appendName (b, "tableSize");
    b.insert (b.end(), {0x01, 0x05, 0x01, 0x00, 0x40, 0x00, 0x00});
    b.insert (b.end(), {0x01, 0x01});

    appendName (b, "baseLayer");
    b.insert (b.end(), {0x01, 0x02});
    appendName (b, "compression");
    b.insert (b.end(), {0x01, 0x06, 0x05, 'z', 'l', 'i', 'b', 0x00});
    appendName (b, "dataF32");
    // The expected payload comes from the system zlib at level 9. The encoder's compressed bytes
    // must therefore match it byte for byte.
    appendBinary (b, payload);
    b.push_back (0x00);
    return b;
}

Bytes toBytes (const juce::MemoryBlock& block)
{
    const auto* begin = static_cast<const uint8_t*> (block.getData());
    return {begin, begin + block.getSize()};
}
} // namespace

TEST (PresetEncoder, WritesTheExactFileLayoutWithAUtf8ArtistAndALevel9ZlibPayload)
{
    const auto curve = preset_test::measuredCurve();
    // The artist is given as UTF-8 with multi-byte characters, so its byte length, which
    // appendString writes, differs from its character count.
    const auto artist =
        juce::String (juce::CharPointer_UTF8 ("Zo\xc3\xab \xc5\x81\xc3\xb3\x64\xc5\xba \xe9\x9f\xb3"));
    const auto floatBytes = preset_test::littleEndianBytes (curve, 4);
    const auto payload = preset_test::zlibCompress (floatBytes);

    const auto result = encodeTransferFunctionPreset (curve, artist);

    ASSERT_TRUE (result.ok);
    EXPECT_TRUE (result.errorMessage.isEmpty());
    EXPECT_EQ (toBytes (result.data), expectedFile (artist, payload));

    // The payload is one zlib stream (level 9 header) that inflates to exactly the 16384 floats.
    EXPECT_EQ (toBytes (payload)[0], 0x78);
    EXPECT_EQ (toBytes (payload)[1], 0xda);
    // The buffer is twice the expected size. An over-long stream then still inflates and fails the
    // size check, unless it exceeds the buffer.
    Bytes inflated (2 * floatBytes.getSize());
    auto inflatedSize = (uLongf) inflated.size();
    ASSERT_EQ (uncompress (inflated.data(), &inflatedSize, static_cast<const Bytef*> (payload.getData()),
                           (uLong) payload.getSize()),
               Z_OK);
    // 16384 floats of 4 bytes each are 65536 bytes.
    EXPECT_EQ (inflatedSize, 65536u);
}

TEST (PresetEncoder, DecodingReturnsEveryEntryAsItsSinglePrecisionRounding)
{
    std::vector<double> identity (16384);
    for (size_t i = 0; i < identity.size(); ++i)
        identity[i] = -1.0 + 2.0 * (double) i / 16383.0;

    for (const auto& table : {identity, preset_test::measuredCurve()})
    {
        const auto encoded = encodeTransferFunctionPreset (table, "A");
        ASSERT_TRUE (encoded.ok);

        const auto decoded =
            decodeTransferFunctionPreset (readPresetTree (encoded.data.getData(), encoded.data.getSize()));
        ASSERT_TRUE (decoded.ok) << decoded.errorMessage;
        ASSERT_EQ (decoded.values.size(), table.size());

        for (size_t i = 0; i < table.size(); ++i)
            ASSERT_EQ (decoded.values[i], (double) (float) table[i]) << "entry " << i;
    }
}

TEST (PresetEncoder, RefusesATableOfTheWrongSize)
{
    const auto result = encodeTransferFunctionPreset (std::vector<double> (100, 0.5), "A");

    EXPECT_FALSE (result.ok);
    EXPECT_TRUE (result.data.isEmpty());
    // The message gives both the required size and the size received; a failed encode also leaves
    // data empty.
    EXPECT_EQ (result.errorMessage, "Base layer size mismatch: expected 16384, got 100");
}
