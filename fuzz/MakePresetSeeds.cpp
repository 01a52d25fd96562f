/*
 * Writes small, valid preset files into a folder named on the command line, as the starting corpus
 * for the preset reader's fuzzer. One seed comes from the current encoder; three are built by hand
 * as format versions 3, 4 and 5, with float or double payloads that are stored plain, carry no
 * compression property, or are compressed. Every curve is a tanh shape rounded to a coarse grid,
 * so each file stays small. A wrong argument count exits with 2, and any failed write exits with
 * 1.
 */
#include "presets/PresetEncoder.h"
#include "presets/PresetFormat.h"

#include <cmath>
#include <cstdio>

// Writes a few small, valid preset files covering the reader's paths, as the fuzzer's starting corpus.
namespace
{
using namespace preset_format;

// A curve on a coarse value grid, so that its zlib stream stays small.
std::vector<double> quantisedCurve (size_t size)
{
    // Maps index i onto -1..1 and rounds tanh(3x) to the nearest 1/64; for size 3 that gives x =
    // -1, 0, 1, and tanh(-3) * 64 ≈ -63.7 rounds to -64, so the values are -1, 0 and 1.
    std::vector<double> values (size);
    for (size_t i = 0; i < size; ++i)
        values[i] =
            std::round (64.0 * std::tanh (3.0 * (-1.0 + 2.0 * (double) i / (double) (size - 1)))) / 64.0;

    return values;
}

// Writes the values one after another as 4-byte floats or 8-byte doubles, so 64 floats and 32
// doubles both come to 256 bytes.
juce::MemoryBlock rawValues (const std::vector<double>& values, bool asFloat)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    for (const auto value : values)
        asFloat ? out.writeFloat ((float) value) : out.writeDouble (value);

    return block;
}

// Builds the tree preset > transfer function > base layer, with the version on the preset and the
// payload on the base layer, then serialises it in ValueTree's binary form.
juce::MemoryBlock olderPreset (int version, const juce::Identifier& property,
                               const juce::MemoryBlock& payload, const juce::String& compressionName)
{
    juce::ValueTree baseLayer (baseLayerType);
    // An empty name leaves the compression property out altogether, which is what the version 4
    // seed does.
    if (compressionName.isNotEmpty())
        baseLayer.setProperty (compression, compressionName, nullptr);
    baseLayer.setProperty (property, payload, nullptr);

    juce::ValueTree transferFunction (transferFunctionType);
    transferFunction.appendChild (baseLayer, nullptr);

    juce::ValueTree preset (presetType);
    preset.setProperty (formatVersion, version, nullptr);
    preset.appendChild (transferFunction, nullptr);

    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    preset.writeToStream (out);
    return bytes;
}

juce::MemoryBlock zlib (const juce::MemoryBlock& data)
{
    // The inner scope makes the compressor's destructor flush and finish the level 9 stream before
    // the block is returned.
    juce::MemoryBlock compressed;
    juce::MemoryOutputStream out (compressed, false);
    {
        juce::GZIPCompressorOutputStream stream (out, 9);
        stream.write (data.getData(), data.getSize());
    }
    return compressed;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: make_preset_seeds <folder>\n");
        return 2;
    }

    // Resolved against the working directory; a failed createDirectory shows up later as a failed
    // write.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    const std::pair<const char*, juce::MemoryBlock> seeds[] = {
        {"current.tfunc", encodeTransferFunctionPreset (quantisedCurve ((size_t) tableSize), "Artist").data},
        {"v3-floats-plain.tfunc", olderPreset (3, dataF32, rawValues (quantisedCurve (64), true), "none")},
        {"v4-doubles.tfunc", olderPreset (4, dataF64, rawValues (quantisedCurve (32), false), {})},
        {"v5-floats-zlib.tfunc",
         olderPreset (5, dataF32, zlib (rawValues (quantisedCurve (100), true)), "zlib")},
    };

    // Stops at the first file that cannot be written.
    for (const auto& [name, bytes] : seeds)
        if (! folder.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize()))
            return 1;

    return 0;
}
