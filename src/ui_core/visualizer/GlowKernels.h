#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui_core
{
/** A view of four-byte pixels in memory: `height` rows of `width` pixels, rows `lineStride` bytes apart.
    The kernels treat all four bytes of a pixel alike, so they work on any channel order. */
struct PixelRows
{
    uint8_t* data = nullptr;
    int width = 0, height = 0;
    int lineStride = 0;

    uint8_t* row (int y) const noexcept { return data + (ptrdiff_t) y * lineStride; }
    bool isEmpty() const noexcept { return data == nullptr || width <= 0 || height <= 0; }
};

/** Two buffers of packed pixels that the blur passes write in turn; they grow and never shrink. */
struct BlurBuffers
{
    std::vector<uint8_t> first, second;

    void reserveFor (int width, int height);

    /** The buffers of the calling thread, shared by every glow layer drawn on it. */
    static BlurBuffers& forThisThread();
};

/** The phosphor's per-frame fade: every byte becomes (c * 198) >> 8, about 0.77 of its value. */
void decayPixels (PixelRows image) noexcept;

/** Adds a trace to the phosphor: dst = min (255, dst + ((gain * src) >> 8)) for every byte; the images
    must be the same size; gain at most 256. */
void accumulatePixels (PixelRows destination, PixelRows source, int gain) noexcept;

/** Spreads the phosphor: three iterations of a horizontal and a vertical pass, each replacing every byte
    by floor ((previous + this + next) / 3) of its neighbours along the row or column (edges repeat), each
    pass reading the result of the one before. */
void blurPixels (PixelRows image, BlurBuffers& buffers);

/** Where one destination column (or row) samples its source: two neighbouring source pixels and the
    weight of the second, out of 256. */
struct ResampleTap
{
    int first = 0, second = 0;
    uint16_t weight = 0;
};

/** The taps of `count` destination pixels whose centres lie at source coordinates start, start + step, ...
    (in source pixels, 0 being the centre of the first); outside the source the edge pixel repeats. */
void computeResampleTaps (std::vector<ResampleTap>& taps, int count, double start, double step,
                          int sourceSize);

/** A rectangle of pixels: columns x to x + width - 1, rows y to y + height - 1. */
struct PixelArea
{
    int x = 0, y = 0, width = 0, height = 0;
};

/** Which cells of 8 x 8 pixels of an image hold anything but zero bytes. */
class OccupancyMap
{
public:
    static constexpr int cellSize = 8;

    void build (PixelRows image);

    /** Whether any pixel in columns x0 to x1 and rows y0 to y1 (inclusive) may be non-zero. */
    bool anyIn (int x0, int y0, int x1, int y1) const noexcept;

private:
    std::vector<uint8_t> cells;
    int columns = 0, rows = 0;
};

/** The taps and buffers of one resampling, grown as needed and never shrunk. */
struct ResampleBuffers
{
    std::vector<ResampleTap> columns, rows;
    std::vector<uint16_t> columnWeights; // each column's weight four times, for the vector code
    std::vector<uint8_t> sourceRow;
    OccupancyMap occupancy;

    /** Sets the column taps (see computeResampleTaps) and their weight table. */
    void setColumns (int count, double start, double step, int sourceWidth);
    void setRows (int count, double start, double step, int sourceHeight);

    /** The buffers of the calling thread. */
    static ResampleBuffers& forThisThread();
};

/** Fills an area of the destination from the source by bilinear interpolation: each destination pixel
    mixes the two rows of its row tap, then the two columns of its column tap, each step rounding down.
    The taps cover the whole destination. */
void resamplePixels (PixelRows source, PixelRows destination, ResampleBuffers& buffers, PixelArea area);

/** The same steps as plain loops over single bytes, the reference the fast forms above must equal. */
namespace reference
{
    void decayPixels (PixelRows image) noexcept;
    void accumulatePixels (PixelRows destination, PixelRows source, int gain) noexcept;
    void blurPixels (PixelRows image);
    void resamplePixels (PixelRows source, PixelRows destination, const std::vector<ResampleTap>& columns,
                         const std::vector<ResampleTap>& rows, PixelArea area);
} // namespace reference
} // namespace ui_core
