#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

struct PresetDecodeResult
{
    bool ok = false;
    std::vector<double> values; // 16384 entries when ok
    juce::String errorMessage;  // empty on success
};

/** Reads the table of a preset tree, accepting format versions 3 to 5, float or double payloads,
    zlib-compressed or plain, of any length (resampled to 16384 entries). */
PresetDecodeResult decodeTransferFunctionPreset (const juce::ValueTree& tree);

/** Linear resampling of a table of any non-zero length onto the 16384 points of the grid. */
std::vector<double> resampleToTableSize (const std::vector<double>& values);

/** The tree held by the bytes of a preset file, or an invalid tree when they are damaged or truncated.
    Safe on hostile input: the bytes are checked completely before anything is allocated from them. */
juce::ValueTree readPresetTree (const void* data, size_t sizeInBytes);

/** Reads and decodes a preset file; a missing, unreadable or oversized file gives an error. */
PresetDecodeResult decodeTransferFunctionPresetFile (const juce::File& file);
