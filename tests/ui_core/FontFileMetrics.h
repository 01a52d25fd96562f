/*
 * Reads advance widths straight from a TrueType file held in memory. table finds a table's offset
 * in the directory, glyphOf maps a character to a glyph index through a Unicode cmap format 4
 * subtable, and advanceOf takes that glyph's width from hmtx, clamped by hhea's count of long
 * metrics. Every read goes through u16, which gives 0 for an offset outside the data, so a
 * truncated file yields zeros or no result rather than reads past the block.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The advance widths a TrueType file gives its characters, read from its own tables (cmap format 4,
    hmtx), independently of any font engine. */
class FontFileMetrics
{
public:
    explicit FontFileMetrics (juce::MemoryBlock fileData)
        : data (std::move (fileData))
    {
    }

    /** The character's advance width in font units; nothing when the file has no glyph for it. */
    std::optional<int> advanceOf (juce::juce_wchar character) const
    {
        const auto glyph = glyphOf (character);
        const auto hhea = table ("hhea"), hmtx = table ("hmtx");

        // Glyph 0 is the missing-glyph slot, so it counts as no glyph, as does a file lacking hhea
        // or hmtx.
        if (! glyph.has_value() || *glyph == 0 || hhea < 0 || hmtx < 0)
            return std::nullopt;

        // The long-metric count sits 34 bytes into hhea. Glyphs past the last long metric share
        // its advance, hence the clamp, and each hmtx record is 4 bytes with the advance first.
        const auto numberOfMetrics = u16 (hhea + 34);
        return (int) u16 (hmtx + 4 * std::min (*glyph, numberOfMetrics - 1));
    }

private:
    int u16 (int offset) const
    {
        if (offset < 0 || (size_t) offset + 2 > data.getSize())
            return 0;

        const auto* p = static_cast<const juce::uint8*> (data.getData()) + offset;
        return (p[0] << 8) | p[1];
    }

    juce::uint32 u32 (int offset) const
    {
        return ((juce::uint32) u16 (offset) << 16) | (juce::uint32) u16 (offset + 2);
    }

    int table (const char* tag) const
    {
        for (int i = 0, count = u16 (4); i < count; ++i)
        {
            // Records follow the 12-byte offset table, 16 bytes each, with the table's offset 8
            // bytes in.
            const auto record = 12 + 16 * i;

            if ((size_t) record + 16 <= data.getSize() &&
                std::memcmp (static_cast<const char*> (data.getData()) + record, tag, 4) == 0)
                return (int) u32 (record + 8);
        }

        return -1;
    }

    // The glyph through the Unicode BMP subtable (format 4).
    std::optional<int> glyphOf (juce::juce_wchar character) const
    {
        const auto cmap = table ("cmap");

        // Platform 3 encoding 1 or platform 0 count as Unicode, and only format 4 subtables are
        // read.
        for (int i = 0; cmap >= 0 && i < u16 (cmap + 2); ++i)
        {
            const auto record = cmap + 4 + 8 * i;
            const auto subtable = cmap + (int) u32 (record + 4);
            const bool unicode = (u16 (record) == 3 && u16 (record + 2) == 1) || u16 (record) == 0;

            if (! unicode || u16 (subtable) != 4)
                continue;

            // The segment count is stored doubled. A 2-byte pad follows the end codes, hence the
            // extra 2 before the start codes.
            const auto segments = u16 (subtable + 6) / 2;
            const auto ends = subtable + 14, starts = ends + 2 * segments + 2;
            const auto deltas = starts + 2 * segments, rangeOffsets = deltas + 2 * segments;
            const auto c = (int) character;

            for (int s = 0; s < segments; ++s)
            {
                if (c > u16 (ends + 2 * s) || c < u16 (starts + 2 * s))
                    continue;

                const auto rangeOffset = u16 (rangeOffsets + 2 * s);
                const auto delta = u16 (deltas + 2 * s);

                // With a zero range offset the glyph is the character plus delta, modulo 65536;
                // for example c 65 and delta 65507 give (65 + 65507) & 0xffff = 36.
                if (rangeOffset == 0)
                    return (c + delta) & 0xffff;

                // Otherwise the range offset counts from its own slot, so the glyph lies at that
                // slot plus the offset plus two bytes per step from the segment's start.
                const auto glyph = u16 (rangeOffsets + 2 * s + rangeOffset + 2 * (c - u16 (starts + 2 * s)));
                return glyph == 0 ? 0 : (glyph + delta) & 0xffff;
            }

            // The first format 4 Unicode subtable settles the answer, and a character in none of
            // its segments gets glyph 0.
            return 0;
        }

        return std::nullopt;
    }

    const juce::MemoryBlock data;
};
