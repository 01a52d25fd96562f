/*
 * Decodes a preset value tree, or a preset file, into a 16384-entry table. The tree must be a
 * Preset of version 3 to 5 whose transferFunction child holds a baseLayer with a float or double
 * payload, plain or zlib-compressed. The payload is inflated under a size cap, read as
 * little-endian values and checked for finiteness. It is then resampled linearly when its count
 * differs from the table size. Files first pass a size limit and binary_value_tree's check, and
 * each failure returns ok false with a message.
 */
#include "PresetDecoder.h"

#include "presets/BinaryValueTree.h"
#include "presets/PresetFormat.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

namespace
{
PresetDecodeResult failure (const juce::String& message)
{
    PresetDecodeResult result;
    result.errorMessage = message;
    return result;
}

// Inflates in bounded chunks and never trusts a size inside the data. A damaged stream yields what was
// decompressed before the damage. Nothing when the output would exceed the cap.
std::optional<std::vector<char>> inflateZlib (const juce::MemoryBlock& compressed)
{
    constexpr int chunkSize = 8192;

    juce::MemoryInputStream source (compressed, false);
    juce::GZIPDecompressorInputStream zlib (&source, false, juce::GZIPDecompressorInputStream::zlibFormat);

    std::vector<char> inflated; // grows geometrically
    char chunk[chunkSize];

    for (;;)
    {
        const auto numRead = zlib.read (chunk, chunkSize);

        // End of stream and read errors both stop with the bytes gathered so far. An empty result
        // is later reported as an empty payload.
        if (numRead <= 0)
            return inflated;

        // Checked before appending, so the buffer never exceeds maxPayloadBytes.
        if (inflated.size() + (size_t) numRead > preset_format::maxPayloadBytes)
            return std::nullopt;

        inflated.insert (inflated.end(), chunk, chunk + numRead);
    }
}

// JUCE converts a double to int with a plain cast, undefined for values out of range.
int integerValue (const juce::var& value)
{
    if (value.isDouble())
    {
        const auto d = (double) value;
        // NaN and infinities become 0, and other values are clamped: 1e12 becomes INT_MAX, which
        // the version check then rejects.
        return std::isfinite (d) ? (int) std::clamp (d, (double) INT_MIN, (double) INT_MAX) : 0;
    }

    return (int) value;
}

template <typename Sample, typename Bits>
std::vector<double> littleEndianValues (const char* bytes, size_t numBytes)
{
    const auto count = numBytes / sizeof (Sample); // a trailing partial element is ignored

    std::vector<double> values (count);

    for (size_t i = 0; i < count; ++i)
    {
        Bits bits;
        // Copies with memcpy because the bytes need not be aligned for Sample. The swap turns the
        // stored little-endian bits into native order before bit_cast reinterprets them. For
        // example, 10 float bytes give 2 values.
        std::memcpy (&bits, bytes + i * sizeof (Sample), sizeof (Bits));
        values[i] = (double) std::bit_cast<Sample> (juce::ByteOrder::swapIfBigEndian (bits));
    }

    return values;
}
} // namespace

PresetDecodeResult decodeTransferFunctionPreset (const juce::ValueTree& tree)
{
    using namespace preset_format;

    if (! tree.isValid())
        return failure ("Invalid ValueTree");

    if (! tree.hasType (presetType))
        return failure ("ValueTree is not a Preset type");

    // A missing version reads as 0 and fails the range check.
    const auto version = integerValue (tree.getProperty (formatVersion, 0));

    if (version < 3 || version > 5)
        return failure ("Unsupported format version: " + juce::String (version) + " (expected 3, 4, or 5)");

    const auto transferFunction = tree.getChildWithName (transferFunctionType);

    if (! transferFunction.isValid())
        return failure ("Missing transferFunction element");

    const auto baseLayer = transferFunction.getChildWithName (baseLayerType);

    if (! baseLayer.isValid() || ! (baseLayer.hasProperty (dataF32) || baseLayer.hasProperty (dataF64)))
        return failure ("Missing or invalid baseLayer element");

    // The property, not the version, says whether the values are floats or doubles.
    const auto isFloat = baseLayer.hasProperty (dataF32);
    // A missing compression property means plain bytes.
    const auto compressionName = baseLayer.getProperty (compression, "none").toString();
    // A property that is not a binary block, such as a string, yields null here.
    const auto* block = baseLayer.getProperty (isFloat ? dataF32 : dataF64).getBinaryData();

    if (block == nullptr)
        return failure ("Failed to extract binary data from baseLayer");

    std::optional<std::vector<char>> inflated;

    if (compressionName == "zlib")
    {
        inflated = inflateZlib (*block);

        if (! inflated.has_value())
            return failure ("Decompressed base layer payload exceeds " +
                            juce::String ((juce::uint64) maxPayloadBytes) + " bytes");
    }
    else if (compressionName != "none")
    {
        return failure ("Unsupported compression type: " + compressionName);
    }

    // The pointer refers to inflated or block, both of which stay alive until values is built.
    const auto* payload =
        inflated.has_value() ? inflated->data() : static_cast<const char*> (block->getData());
    const auto payloadSize = inflated.has_value() ? inflated->size() : block->getSize();
    auto values = isFloat ? littleEndianValues<float, uint32_t> (payload, payloadSize)
                          : littleEndianValues<double, uint64_t> (payload, payloadSize);

    if (values.empty())
        return failure ("Empty base layer payload");

    // A table feeds a distortion: NaN or infinity would turn its output into noise or silence.
    if (! std::all_of (values.begin(), values.end(), [] (double v) { return std::isfinite (v); }))
        return failure ("Non-finite value in base layer payload");

    PresetDecodeResult result;
    result.ok = true;
    // A table of exactly 16384 values is moved as is; any other length, such as 4096, is
    // resampled.
    result.values = values.size() == (size_t) tableSize ? std::move (values) : resampleToTableSize (values);
    return result;
}

std::vector<double> resampleToTableSize (const std::vector<double>& values)
{
    const auto n = values.size();
    jassert (n > 0);

    // One value fills the table. An empty input gives zeros when the assertion is compiled out.
    if (n <= 1)
        return std::vector<double> ((size_t) preset_format::tableSize, n == 1 ? values[0] : 0.0);

    std::vector<double> result ((size_t) preset_format::tableSize);
    // The first and last outputs land on the first and last inputs: with n = 3, step = 2 / 16383,
    // so output 16383 sits at position 2 and gives values[2].
    const auto step = (double) (n - 1) / (double) (preset_format::tableSize - 1);

    for (size_t i = 0; i < result.size(); ++i)
    {
        const auto position = (double) i * step;
        // The min calls keep a position rounded slightly past n - 1 in range. At k = n - 1 both
        // terms read the last value.
        const auto k = std::min ((size_t) position, n - 1);
        const auto fraction = position - (double) k;
        result[i] = (1.0 - fraction) * values[k] + fraction * values[std::min (k + 1, n - 1)];
    }

    return result;
}

juce::ValueTree readPresetTree (const void* data, size_t sizeInBytes)
{
    return binary_value_tree::readIfWellFormed (data, sizeInBytes);
}

PresetDecodeResult decodeTransferFunctionPresetFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return failure ("Preset file not found: " + file.getFullPathName());

    // A preset file is a few kilobytes; anything beyond the payload cap cannot be one.
    if (file.getSize() > (juce::int64) preset_format::maxPayloadBytes)
        return failure ("Preset file is too large: " + file.getFullPathName());

    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes))
        return failure ("Failed to read preset file: " + file.getFullPathName());

    // Damaged bytes give an invalid tree, which the decoder reports as Invalid ValueTree.
    return decodeTransferFunctionPreset (readPresetTree (bytes.getData(), bytes.getSize()));
}
