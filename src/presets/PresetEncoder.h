#pragma once

#include <juce_core/juce_core.h>

#include <vector>

struct PresetEncodeResult
{
    bool ok = false;
    juce::MemoryBlock data;    // the complete file content
    juce::String errorMessage; // empty on success
};

/** Turns a 16384-entry table and the artist's name into the bytes of a preset file.

    The table is stored as little-endian single-precision floats, compressed into one zlib stream,
    inside a binary value tree together with the metadata.
*/
PresetEncodeResult encodeTransferFunctionPreset (const std::vector<double>& values,
                                                 const juce::String& artistName);
