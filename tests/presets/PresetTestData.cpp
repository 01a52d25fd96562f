/*
 * Builds shared preset test data: a curve on the table grid, values as little-endian float or
 * double bytes, a level-9 zlib stream, and a preset tree with chosen base-layer properties.
 */
#include "PresetTestData.h"

#include "presets/PresetFormat.h"

#include <zlib.h>

#include <bit>
#include <cmath>

namespace preset_test
{
std::vector<double> measuredCurve()
{
    std::vector<double> values ((size_t) preset_format::tableSize);

    for (size_t i = 0; i < values.size(); ++i)
    {
        // x runs from -1 at the first entry to 1 at the last. At x = -1 the value is tanh(-2.2) /
        // tanh(2.8), about -0.983, while at x = 1 it is about 1, so the curve is asymmetric.
        const auto x = -1.0 + 2.0 * (double) i / (double) (values.size() - 1);
        values[i] = std::tanh (2.5 * x + 0.3 * x * x) / std::tanh (2.8);
    }

    return values;
}

juce::MemoryBlock littleEndianBytes (const std::vector<double>& values, int bytesPerValue)
{
    juce::MemoryBlock bytes (values.size() * (size_t) bytesPerValue);
    size_t index = 0;

    for (const auto value : values)
    {
        // Width 4 rounds each value to float first; any other width writes the bits of the double.
        const auto bits = bytesPerValue == 4 ? (uint64_t) std::bit_cast<uint32_t> ((float) value)
                                             : std::bit_cast<uint64_t> (value);

        for (int b = 0; b < bytesPerValue; ++b)
            bytes[index++] = (char) ((bits >> (8 * b)) & 0xff);
    }

    return bytes;
}

juce::MemoryBlock zlibCompress (const juce::MemoryBlock& data)
{
    // compressBound gives the worst-case size; after compress2 the block is shrunk to the bytes
    // actually written.
    auto size = compressBound ((uLong) data.getSize());
    juce::MemoryBlock compressed (size);
    compress2 (static_cast<Bytef*> (compressed.getData()), &size, static_cast<const Bytef*> (data.getData()),
               (uLong) data.getSize(), 9);
    compressed.setSize (size);
    return compressed;
}

juce::ValueTree presetTree (const juce::NamedValueSet& baseLayerProperties, int version)
{
    using namespace preset_format;

    juce::ValueTree baseLayer (baseLayerType);
    for (const auto& property : baseLayerProperties)
        baseLayer.setProperty (property.name, property.value, nullptr);

    juce::ValueTree transferFunction (transferFunctionType);
    // tableSize is always the full table size, whatever length the payload has.
    transferFunction.setProperty (tableSizeProperty, tableSize, nullptr);
    transferFunction.appendChild (baseLayer, nullptr);

    juce::ValueTree preset (presetType);
    preset.setProperty (formatVersion, version, nullptr);
    // An empty metadata child goes before transferFunction.
    preset.appendChild (juce::ValueTree (metadataType), nullptr);
    preset.appendChild (transferFunction, nullptr);
    return preset;
}
} // namespace preset_test
