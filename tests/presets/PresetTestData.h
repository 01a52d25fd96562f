#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <vector>

namespace preset_test
{
/** A smooth, asymmetric curve on the table grid whose entries are not exactly representable as floats. */
std::vector<double> measuredCurve();

/** The values as little-endian bytes of the given width (4: float, 8: double). */
juce::MemoryBlock littleEndianBytes (const std::vector<double>& values, int bytesPerValue);

/** One zlib stream of the data at level 9, made by the system's zlib. */
juce::MemoryBlock zlibCompress (const juce::MemoryBlock& data);

/** A preset tree in the current layout with the given base-layer properties. */
juce::ValueTree presetTree (const juce::NamedValueSet& baseLayerProperties, int version = 5);
} // namespace preset_test
