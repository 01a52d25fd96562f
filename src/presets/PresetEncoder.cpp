#include "PresetEncoder.h"

#include "presets/PresetFormat.h"

namespace
{
// A MemoryOutputStream grows its block ahead of what it has written and trims it only when flushed
// or destroyed, so every stream below is gone before its block is returned.

// Each entry as an IEEE single-precision float, 4 bytes little-endian, index 0 first.
juce::MemoryBlock floatPayload (const std::vector<double>& values)
{
    juce::MemoryBlock payload;

    {
        juce::MemoryOutputStream out (payload, false);

        for (const auto value : values)
            out.writeFloat ((float) value);
    }

    return payload;
}

// One zlib stream (level 9, 32 KiB window, memory level 8, default strategy).
juce::MemoryBlock compress (const juce::MemoryBlock& data)
{
    juce::MemoryBlock compressed;

    {
        juce::MemoryOutputStream out (compressed, false);
        juce::GZIPCompressorOutputStream zlib (out, preset_format::compressionLevel);
        zlib.write (data.getData(), data.getSize());
    } // the compressor finishes the stream when it goes away, then the memory stream trims the block

    return compressed;
}

juce::ValueTree buildTree (const juce::String& artistName, const juce::MemoryBlock& compressedPayload)
{
    using namespace preset_format;

    juce::ValueTree metadata (metadataType);
    metadata.setProperty (name, juce::String(), nullptr);
    metadata.setProperty (artist, artistName, nullptr);
    metadata.setProperty (tags, juce::String(), nullptr);
    metadata.setProperty (description, juce::String(), nullptr);

    juce::ValueTree baseLayer (baseLayerType);
    baseLayer.setProperty (compression, "zlib", nullptr);
    baseLayer.setProperty (dataF32, compressedPayload, nullptr);

    juce::ValueTree transferFunction (transferFunctionType);
    transferFunction.setProperty (tableSizeProperty, tableSize, nullptr);
    transferFunction.appendChild (baseLayer, nullptr);

    juce::ValueTree preset (presetType);
    preset.setProperty (formatVersion, currentVersion, nullptr);
    preset.appendChild (metadata, nullptr);
    preset.appendChild (transferFunction, nullptr);
    return preset;
}
} // namespace

PresetEncodeResult encodeTransferFunctionPreset (const std::vector<double>& values,
                                                 const juce::String& artistName)
{
    PresetEncodeResult result;

    if (values.size() != (size_t) preset_format::tableSize)
    {
        result.errorMessage = "Base layer size mismatch: expected " +
                              juce::String (preset_format::tableSize) + ", got " +
                              juce::String ((juce::uint64) values.size());
        return result;
    }

    const auto tree = buildTree (artistName, compress (floatPayload (values)));

    {
        juce::MemoryOutputStream out (result.data, false);
        tree.writeToStream (out);
    }

    result.ok = true;
    return result;
}
