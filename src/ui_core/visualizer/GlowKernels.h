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

/** The same steps as plain loops over single bytes, the reference the fast forms above must equal. */
namespace reference
{
    void decayPixels (PixelRows image) noexcept;
    void accumulatePixels (PixelRows destination, PixelRows source, int gain) noexcept;
    void blurPixels (PixelRows image);
} // namespace reference
} // namespace ui_core
