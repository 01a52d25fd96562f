/*
 * Byte-level kernels for a glow effect over four-byte pixels: a per-frame decay, a saturating add
 * of a trace, a separable three-iteration box blur, bilinear resampling through precomputed taps,
 * and a map of which 8 x 8 cells hold any non-zero byte. With SSE2 the public functions run
 * 16-byte vector loops with scalar tails; without it they forward to the reference namespace,
 * whose plain loops fix the results. The blur alternates between two packed scratch buffers that
 * only grow. Resampling reads column and row taps that setColumns and setRows must have filled for
 * the whole destination, and keeps one vertically mixed source row in sourceRow.
 */
#include "ui_core/visualizer/GlowKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
// MSVC does not define __SSE2__, but every x64 target has SSE2, so _M_X64 also selects the vector
// code.
#define QUENMARK_GLOW_SSE2 1
#else
#define QUENMARK_GLOW_SSE2 0
#endif

namespace ui_core
{
namespace
{
    // The scale is about 0.77 per frame. For example, a full byte of 255 becomes (255 * 198) >> 8
    // = 197.
    constexpr int decayFactor = 198; // out of 256 per frame
    constexpr int bytesPerPixel = 4;

    /** floor (sum / 3) for sums up to 765, as the vector code computes it. */
    constexpr uint8_t thirdOf (int sum) noexcept
    {
        // 21846 is 65536 / 3 rounded up. Its error stays below one step for sums up to 765. For
        // example, 764 * 21846 >> 16 = 254 = floor (764 / 3). _mm_mulhi_epu16 keeps the same high
        // half, so the scalar and vector forms agree.
        return (uint8_t) ((sum * 21846) >> 16);
    }

    /** a mixed with b by a weight out of 256 for b, rounding down. */
    constexpr uint8_t mix (int a, int b, int weight) noexcept
    {
        // The weight runs from 0 to 256: 0 yields a and 256 yields b exactly. For example, a =
        // 100, b = 200, weight 64 gives (19200 + 12800) >> 8 = 125.
        return (uint8_t) ((a * (256 - weight) + b * weight) >> 8);
    }

    PixelRows packedView (std::vector<uint8_t>& buffer, int width, int height) noexcept
    {
        // The rows are packed with no padding, so the buffer must already hold width * height * 4
        // bytes.
        return {buffer.data(), width, height, width * bytesPerPixel};
    }

    /** Runs the three horizontal and vertical passes through two packed buffers, ending in the image. */
    template <typename HorizontalPass, typename VerticalPass>
    void threeBlurIterations (PixelRows image, PixelRows first, PixelRows second, HorizontalPass horizontal,
                              VerticalPass vertical)
    {
        // The image is read only by this first pass and written only by the last one, so the two
        // buffers must be distinct from it and from each other. Each pass reads exactly what the
        // one before wrote.
        horizontal (image, first);
        vertical (first, second);
        horizontal (second, first);
        vertical (first, second);
        horizontal (second, first);
        vertical (first, image);
    }

    void horizontalEdges (const uint8_t* in, uint8_t* out, int width) noexcept
    {
        // An edge pixel counts itself twice in place of its missing neighbour. With width 1 both
        // neighbour offsets fall back to the pixel itself, so thirdOf (3 * v) returns v unchanged.
        const auto last = (width - 1) * bytesPerPixel;
        const auto previousOfLast = width > 1 ? last - bytesPerPixel : last;
        const auto nextOfFirst = width > 1 ? bytesPerPixel : 0;

        for (int b = 0; b < bytesPerPixel; ++b)
        {
            out[b] = thirdOf (2 * in[b] + in[nextOfFirst + b]);
            out[last + b] = thirdOf (in[previousOfLast + b] + 2 * in[last + b]);
        }
    }

#if QUENMARK_GLOW_SSE2
    constexpr int vectorBytes = 16;

    /** floor ((a + b + c) / 3) of sixteen bytes at once. */
    inline __m128i thirdOfSums (__m128i a, __m128i b, __m128i c) noexcept
    {
        const auto zero = _mm_setzero_si128();
        const auto third = _mm_set1_epi16 (21846);
        const auto low =
            _mm_add_epi16 (_mm_add_epi16 (_mm_unpacklo_epi8 (a, zero), _mm_unpacklo_epi8 (b, zero)),
                           _mm_unpacklo_epi8 (c, zero));
        const auto high =
            _mm_add_epi16 (_mm_add_epi16 (_mm_unpackhi_epi8 (a, zero), _mm_unpackhi_epi8 (b, zero)),
                           _mm_unpackhi_epi8 (c, zero));
        return _mm_packus_epi16 (_mm_mulhi_epu16 (low, third), _mm_mulhi_epu16 (high, third));
    }

    inline __m128i load (const uint8_t* p) noexcept
    {
        return _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p));
    }

    inline void store (uint8_t* p, __m128i v) noexcept
    {
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (p), v);
    }

    void horizontalPass (PixelRows in, PixelRows out) noexcept
    {
        const auto rowBytes = in.width * bytesPerPixel;

        for (int y = 0; y < in.height; ++y)
        {
            const auto* src = in.row (y);
            auto* dst = out.row (y);
            horizontalEdges (src, dst, in.width);

            // Inner pixels: their neighbours are four bytes to either side.
            int b = bytesPerPixel;
            // Stopping one pixel short keeps the right-hand load inside the row and leaves the
            // last pixel's edge value alone. For example, width 6 (24 bytes) takes one vector step
            // over bytes 4 to 19 (pixels 1 to 4), and the tail loop then has nothing left.
            for (; b + vectorBytes + bytesPerPixel <= rowBytes; b += vectorBytes)
                store (dst + b, thirdOfSums (load (src + b - bytesPerPixel), load (src + b),
                                             load (src + b + bytesPerPixel)));

            // This covers the bytes between the vector part and the last pixel. Because in and out
            // are read and written separately, out must not alias in.
            for (; b < rowBytes - bytesPerPixel; ++b)
                dst[b] = thirdOf (src[b - bytesPerPixel] + src[b] + src[b + bytesPerPixel]);
        }
    }

    void verticalPass (PixelRows in, PixelRows out) noexcept
    {
        const auto rowBytes = in.width * bytesPerPixel;

        for (int y = 0; y < in.height; ++y)
        {
            // Clamping the row index repeats the top and bottom rows. With height 1, all three
            // pointers name the same row.
            const auto* above = in.row (std::max (y - 1, 0));
            const auto* here = in.row (y);
            const auto* below = in.row (std::min (y + 1, in.height - 1));
            auto* dst = out.row (y);

            int b = 0;
            // Neighbours here come from other rows at the same byte offset, so no column edge
            // needs special handling.
            for (; b + vectorBytes <= rowBytes; b += vectorBytes)
                store (dst + b, thirdOfSums (load (above + b), load (here + b), load (below + b)));

            for (; b < rowBytes; ++b)
                dst[b] = thirdOf (above[b] + here[b] + below[b]);
        }
    }

    /** Mixes two rows of bytes into `out` with one weight. */
    void mixRows (const uint8_t* first, const uint8_t* second, uint8_t* out, int bytes, int weight) noexcept
    {
        const auto zero = _mm_setzero_si128();
        // With weight and 256 - weight summing to 256, each 16-bit sum is at most 255 * 256 =
        // 65280. The unsigned lanes therefore never wrap, and the logical shift matches mix. This
        // holds only for weights from 0 to 256.
        const auto w = _mm_set1_epi16 ((short) weight), inverse = _mm_set1_epi16 ((short) (256 - weight));
        const auto mixHalf = [&] (__m128i a, __m128i c)
        { return _mm_srli_epi16 (_mm_add_epi16 (_mm_mullo_epi16 (a, inverse), _mm_mullo_epi16 (c, w)), 8); };
        int b = 0;

        for (; b + vectorBytes <= bytes; b += vectorBytes)
        {
            const auto a = load (first + b), c = load (second + b);
            store (out + b,
                   _mm_packus_epi16 (mixHalf (_mm_unpacklo_epi8 (a, zero), _mm_unpacklo_epi8 (c, zero)),
                                     mixHalf (_mm_unpackhi_epi8 (a, zero), _mm_unpackhi_epi8 (c, zero))));
        }

        for (; b < bytes; ++b)
            out[b] = mix (first[b], second[b], weight);
    }

    /** Two pixels of a row as eight 16-bit channels. */
    inline __m128i pixelPair (const uint8_t* row, int firstPixel, int secondPixel) noexcept
    {
        // The memcpy reads four unaligned bytes without breaking aliasing rules. The first pixel
        // lands in 16-bit lanes 0 to 3 and the second in lanes 4 to 7.
        int32_t a, b;
        std::memcpy (&a, row + firstPixel * bytesPerPixel, sizeof (a));
        std::memcpy (&b, row + secondPixel * bytesPerPixel, sizeof (b));
        return _mm_unpacklo_epi8 (_mm_unpacklo_epi32 (_mm_cvtsi32_si128 (a), _mm_cvtsi32_si128 (b)),
                                  _mm_setzero_si128());
    }

    /** Mixes the columns of a row into a destination row, two destination pixels at a time. */
    void mixColumns (const uint8_t* row, uint8_t* out, const ResampleTap* taps, const uint16_t* weights,
                     int count) noexcept
    {
        const auto full = _mm_set1_epi16 (256);
        int i = 0;

        for (; i + 2 <= count; i += 2)
        {
            // These eight weights are column i's weight four times and then column i + 1's four
            // times. They line up with the lanes of pixelPair, which is why columnWeights repeats
            // each weight.
            const auto w = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (weights + i * 4));
            const auto first = pixelPair (row, taps[i].first, taps[i + 1].first);
            const auto second = pixelPair (row, taps[i].second, taps[i + 1].second);
            const auto mixed = _mm_srli_epi16 (
                _mm_add_epi16 (_mm_mullo_epi16 (first, _mm_sub_epi16 (full, w)), _mm_mullo_epi16 (second, w)),
                8);
            // Only the low eight bytes, the two finished pixels, are stored. The duplicated high
            // half of the pack is discarded.
            _mm_storel_epi64 (reinterpret_cast<__m128i*> (out + i * bytesPerPixel),
                              _mm_packus_epi16 (mixed, mixed));
        }

        // An odd count leaves one final pixel for the scalar form.
        for (; i < count; ++i)
            for (int b = 0; b < bytesPerPixel; ++b)
                out[i * bytesPerPixel + b] = mix (row[taps[i].first * bytesPerPixel + b],
                                                  row[taps[i].second * bytesPerPixel + b], taps[i].weight);
    }
#endif
} // namespace

void BlurBuffers::reserveFor (int width, int height)
{
    // Multiplying in size_t keeps large sizes from overflowing int.
    const auto bytes = (size_t) width * (size_t) height * bytesPerPixel;

    // Buffers only grow. Old contents need no clearing because every blur pass overwrites every
    // byte of the area it uses.
    if (first.size() < bytes)
        first.resize (bytes);
    if (second.size() < bytes)
        second.resize (bytes);
}

BlurBuffers& BlurBuffers::forThisThread()
{
    // Each thread gets its own buffers, so callers on different threads never share scratch space.
    // All callers on one thread do share them.
    thread_local BlurBuffers buffers;
    return buffers;
}

ResampleBuffers& ResampleBuffers::forThisThread()
{
    thread_local ResampleBuffers buffers;
    return buffers;
}

void ResampleBuffers::setColumns (int count, double start, double step, int sourceWidth)
{
    computeResampleTaps (columns, count, start, step, sourceWidth);

    // The table may be longer than needed from an earlier, wider call. Only the first 4 * count
    // entries are meaningful.
    if (columnWeights.size() < columns.size() * 4)
        columnWeights.resize (columns.size() * 4);

    for (size_t i = 0; i < columns.size(); ++i)
        std::fill_n (columnWeights.begin() + (ptrdiff_t) i * 4, 4, columns[i].weight);
}

void ResampleBuffers::setRows (int count, double start, double step, int sourceHeight)
{
    computeResampleTaps (rows, count, start, step, sourceHeight);
}

void OccupancyMap::build (PixelRows image)
{
    // Rounding up lets a partial last cell count. For example, width 20 gives 3 columns of cells,
    // 8 + 8 + 4 pixels wide.
    columns = (image.width + cellSize - 1) / cellSize;
    rows = (image.height + cellSize - 1) / cellSize;
    cells.assign ((size_t) columns * (size_t) rows, 0);

    for (int y = 0; y < image.height; ++y)
    {
        const auto* row = image.row (y);
        // Eight consecutive image rows OR into the same row of cells.
        auto* cellRow = cells.data() + (size_t) (y / cellSize) * (size_t) columns;

        for (int cx = 0; cx < columns; ++cx)
        {
            const auto first = cx * cellSize * bytesPerPixel;
            // The last cell in a row stops at the image width rather than a full cell.
            const auto last = std::min ((cx + 1) * cellSize, image.width) * bytesPerPixel;
            uint8_t any = 0;

            for (int b = first; b < last; ++b)
                any |= row[b];

            // Only whether the OR is zero matters. It is non-zero exactly when some byte of the
            // cell was.
            cellRow[cx] |= any;
        }
    }
}

bool OccupancyMap::anyIn (int x0, int y0, int x1, int y1) const noexcept
{
    // Pixel coordinates become cell indices clamped into the map. For example, anyIn (10, 0, 17,
    // 7) checks cells 1 and 2 of cell row 0. Coordinates past the image test the edge cells.
    const auto cx0 = std::clamp (x0 / cellSize, 0, columns - 1),
               cx1 = std::clamp (x1 / cellSize, 0, columns - 1);
    const auto cy0 = std::clamp (y0 / cellSize, 0, rows - 1), cy1 = std::clamp (y1 / cellSize, 0, rows - 1);

    for (int cy = cy0; cy <= cy1; ++cy)
        for (int cx = cx0; cx <= cx1; ++cx)
            if (cells[(size_t) cy * (size_t) columns + (size_t) cx] != 0)
                return true;

    return false;
}

void computeResampleTaps (std::vector<ResampleTap>& taps, int count, double start, double step,
                          int sourceSize)
{
    // A negative count leaves no taps and skips the loop.
    taps.resize ((size_t) std::max (count, 0));
    const auto last = std::max (sourceSize - 1, 0);

    for (int i = 0; i < count; ++i)
    {
        const auto position = start + i * step;
        const auto below = std::floor (position);
        // Clamping the floor to [-1, last] keeps the int conversion in range for far-off
        // positions. Beyond either edge, both taps collapse onto the edge pixel.
        const auto index = (int) std::clamp (below, -1.0, (double) last);
        // For start -0.25 and step 0.5 over 4 pixels, tap 0 gives first 0, second 0, weight 192.
        // Tap 3 (position 1.25) gives first 1, second 2, weight lround (0.25 * 256) = 64. A
        // fraction at or above 255.5 / 256 rounds to 256, which mix handles.
        taps[(size_t) i] = {std::clamp (index, 0, last), std::clamp (index + 1, 0, last),
                            (uint16_t) std::lround ((position - below) * 256.0)};
    }
}

#if QUENMARK_GLOW_SSE2
void decayPixels (PixelRows image) noexcept
{
    if (image.isEmpty())
        return;

    const auto rowBytes = image.width * bytesPerPixel;
    const auto zero = _mm_setzero_si128();
    const auto factor = _mm_set1_epi16 (decayFactor);

    for (int y = 0; y < image.height; ++y)
    {
        auto* p = image.row (y);
        int b = 0;

        // With each byte in the high half of a 16-bit lane, the high half of the product is (c * 198) >> 8.
        for (; b + vectorBytes <= rowBytes; b += vectorBytes)
        {
            const auto v = load (p + b);
            store (p + b, _mm_packus_epi16 (_mm_mulhi_epu16 (_mm_unpacklo_epi8 (zero, v), factor),
                                            _mm_mulhi_epu16 (_mm_unpackhi_epi8 (zero, v), factor)));
        }

        for (; b < rowBytes; ++b)
            p[b] = (uint8_t) ((p[b] * decayFactor) >> 8);
    }
}

void accumulatePixels (PixelRows destination, PixelRows source, int gain) noexcept
{
    if (destination.isEmpty() || source.data == nullptr)
        return;

    const auto rowBytes = destination.width * bytesPerPixel;
    const auto zero = _mm_setzero_si128();
    // A 16-bit lane holds src * gain only while gain is at most 256, since 255 * 256 = 65280. The
    // logical shift then equals the scalar >> 8.
    const auto factor = _mm_set1_epi16 ((short) gain);

    for (int y = 0; y < destination.height; ++y)
    {
        auto* dst = destination.row (y);
        const auto* src = source.row (y);
        int b = 0;

        for (; b + vectorBytes <= rowBytes; b += vectorBytes)
        {
            const auto s = load (src + b);
            const auto low = _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (s, zero), factor), 8);
            const auto high = _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpackhi_epi8 (s, zero), factor), 8);
            // The unsigned saturating add produces the same min (255, ...) as the scalar tail.
            store (dst + b, _mm_adds_epu8 (load (dst + b), _mm_packus_epi16 (low, high)));
        }

        for (; b < rowBytes; ++b)
            dst[b] = (uint8_t) std::min (255, dst[b] + ((gain * src[b]) >> 8));
    }
}

void blurPixels (PixelRows image, BlurBuffers& buffers)
{
    if (image.isEmpty())
        return;

    // Growing before building the views guarantees the packed buffers hold this image.
    buffers.reserveFor (image.width, image.height);
    threeBlurIterations (image, packedView (buffers.first, image.width, image.height),
                         packedView (buffers.second, image.width, image.height), horizontalPass,
                         verticalPass);
}
void resamplePixels (PixelRows source, PixelRows destination, ResampleBuffers& buffers, PixelArea area)
{
    if (source.isEmpty() || destination.isEmpty() || area.width <= 0 || area.height <= 0)
        return;

    // Only the source columns this area reads are mixed down from the two rows.
    const auto firstColumn = buffers.columns[(size_t) area.x].first;
    const auto lastColumn = buffers.columns[(size_t) (area.x + area.width - 1)].second;
    const auto mixedBytes = (lastColumn - firstColumn + 1) * bytesPerPixel;

    // sourceRow covers the full source width so the absolute column offsets used below stay inside
    // it.
    if (buffers.sourceRow.size() < (size_t) source.width * bytesPerPixel)
        buffers.sourceRow.resize ((size_t) source.width * bytesPerPixel);

    for (int y = area.y; y < area.y + area.height; ++y)
    {
        // Row taps are indexed by destination row, so setRows must have covered area.y +
        // area.height rows.
        const auto& tap = buffers.rows[(size_t) y];
        const auto offset = firstColumn * bytesPerPixel;
        mixRows (source.row (tap.first) + offset, source.row (tap.second) + offset,
                 buffers.sourceRow.data() + offset, mixedBytes, tap.weight);
        // The tap and weight pointers are advanced by area.x, so entry i of the run belongs to
        // destination column area.x + i.
        mixColumns (buffers.sourceRow.data(), destination.row (y) + area.x * bytesPerPixel,
                    buffers.columns.data() + area.x, buffers.columnWeights.data() + area.x * 4, area.width);
    }
}
#else
void decayPixels (PixelRows image) noexcept
{
    reference::decayPixels (image);
}

void accumulatePixels (PixelRows destination, PixelRows source, int gain) noexcept
{
    reference::accumulatePixels (destination, source, gain);
}

// The scalar blur allocates its own buffers, so the shared ones go unused here.
void blurPixels (PixelRows image, BlurBuffers&)
{
    reference::blurPixels (image);
}

void resamplePixels (PixelRows source, PixelRows destination, ResampleBuffers& buffers, PixelArea area)
{
    reference::resamplePixels (source, destination, buffers.columns, buffers.rows, area);
}
#endif

namespace reference
{
    void decayPixels (PixelRows image) noexcept
    {
        for (int y = 0; y < image.height; ++y)
            for (int b = 0; b < image.width * bytesPerPixel; ++b)
                image.row (y)[b] = (uint8_t) ((image.row (y)[b] * decayFactor) >> 8);
    }

    void accumulatePixels (PixelRows destination, PixelRows source, int gain) noexcept
    {
        for (int y = 0; y < destination.height; ++y)
            for (int b = 0; b < destination.width * bytesPerPixel; ++b)
            {
                auto& dst = destination.row (y)[b];
                dst = (uint8_t) std::min (255, dst + ((gain * source.row (y)[b]) >> 8));
            }
    }

    // Unlike the fast form, this allocates two fresh image-sized buffers on every call.
    void blurPixels (PixelRows image)
    {
        if (image.isEmpty())
            return;

        const auto at = [] (PixelRows rows, int x, int y, int b) -> uint8_t&
        { return rows.row (y)[x * bytesPerPixel + b]; };

        const auto horizontal = [&] (PixelRows in, PixelRows out)
        {
            for (int y = 0; y < in.height; ++y)
                for (int x = 0; x < in.width; ++x)
                    for (int b = 0; b < bytesPerPixel; ++b)
                        at (out, x, y, b) =
                            (uint8_t) ((at (in, std::max (x - 1, 0), y, b) + at (in, x, y, b) +
                                        at (in, std::min (x + 1, in.width - 1), y, b)) /
                                       3);
        };

        const auto vertical = [&] (PixelRows in, PixelRows out)
        {
            for (int y = 0; y < in.height; ++y)
                for (int x = 0; x < in.width; ++x)
                    for (int b = 0; b < bytesPerPixel; ++b)
                        at (out, x, y, b) =
                            (uint8_t) ((at (in, x, std::max (y - 1, 0), b) + at (in, x, y, b) +
                                        at (in, x, std::min (y + 1, in.height - 1), b)) /
                                       3);
        };

        std::vector<uint8_t> first ((size_t) image.width * (size_t) image.height * bytesPerPixel);
        // This copy gives the second buffer the same size. Its zero contents are overwritten by
        // the first pass that writes it.
        auto second = first;
        threeBlurIterations (image, packedView (first, image.width, image.height),
                             packedView (second, image.width, image.height), horizontal, vertical);
    }

    void resamplePixels (PixelRows source, PixelRows destination, const std::vector<ResampleTap>& columns,
                         const std::vector<ResampleTap>& rows, PixelArea area)
    {
        // The area and taps are taken to lie within the destination and the source.
        if (source.isEmpty())
            return;

        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x)
                for (int b = 0; b < bytesPerPixel; ++b)
                {
                    const auto& row = rows[(size_t) y];
                    const auto& column = columns[(size_t) x];
                    const auto sample = [&] (int sourceX)
                    {
                        return mix (source.row (row.first)[sourceX * bytesPerPixel + b],
                                    source.row (row.second)[sourceX * bytesPerPixel + b], row.weight);
                    };
                    // Rows are mixed first and columns second, each rounding down, which is the
                    // same order as the vector form. Reversing the order can change the low bit.
                    destination.row (y)[x * bytesPerPixel + b] =
                        mix (sample (column.first), sample (column.second), column.weight);
                }
    }
} // namespace reference
} // namespace ui_core
