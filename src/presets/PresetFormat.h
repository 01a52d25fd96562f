#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The names and fixed values of the preset file, shared by the writer and the reader. */
namespace preset_format
{
/** Entries of a transfer-function table; entry i stands for x = -1 + 2i / (tableSize - 1). */
constexpr int tableSize = 16384;

/** The version this plug-in writes. */
constexpr int currentVersion = 5;

/** zlib level of the payload. */
constexpr int compressionLevel = 9;

/** A decompressed payload larger than this is refused: a real table needs 64 KiB (floats) or 128 KiB
    (doubles), and a hostile file must not be able to make the reader exhaust memory. */
constexpr size_t maxPayloadBytes = 16 * 1024 * 1024;

inline const juce::Identifier presetType{"Preset"};
inline const juce::Identifier formatVersion{"formatVersion"};
inline const juce::Identifier metadataType{"metadata"};
inline const juce::Identifier name{"name"};
inline const juce::Identifier artist{"artist"};
inline const juce::Identifier tags{"tags"};
inline const juce::Identifier description{"description"};
inline const juce::Identifier transferFunctionType{"transferFunction"};
inline const juce::Identifier tableSizeProperty{"tableSize"};
inline const juce::Identifier baseLayerType{"baseLayer"};
inline const juce::Identifier compression{"compression"};
inline const juce::Identifier dataF32{"dataF32"};
inline const juce::Identifier dataF64{"data"};
} // namespace preset_format
