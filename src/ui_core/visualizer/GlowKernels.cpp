#include "ui_core/visualizer/GlowKernels.h"

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QUENMARK_GLOW_SSE2 1
#else
#define QUENMARK_GLOW_SSE2 0
#endif

namespace ui_core
{
namespace
{
    constexpr int decayFactor = 198; // out of 256 per frame
    constexpr int bytesPerPixel = 4;

    /** floor (sum / 3) for sums up to 765, as the vector code computes it. */
    constexpr uint8_t thirdOf (int sum) noexcept
    {
        return (uint8_t) ((sum * 21846) >> 16);
    }

    PixelRows packedView (std::vector<uint8_t>& buffer, int width, int height) noexcept
    {
        return {buffer.data(), width, height, width * bytesPerPixel};
    }

    /** Runs the three horizontal and vertical passes through two packed buffers, ending in the image. */
    template <typename HorizontalPass, typename VerticalPass>
    void threeBlurIterations (PixelRows image, PixelRows first, PixelRows second, HorizontalPass horizontal,
                              VerticalPass vertical)
    {
        horizontal (image, first);
        vertical (first, second);
        horizontal (second, first);
        vertical (first, second);
        horizontal (second, first);
        vertical (first, image);
    }

    void horizontalEdges (const uint8_t* in, uint8_t* out, int width) noexcept
    {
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
            for (; b + vectorBytes + bytesPerPixel <= rowBytes; b += vectorBytes)
                store (dst + b, thirdOfSums (load (src + b - bytesPerPixel), load (src + b),
                                             load (src + b + bytesPerPixel)));

            for (; b < rowBytes - bytesPerPixel; ++b)
                dst[b] = thirdOf (src[b - bytesPerPixel] + src[b] + src[b + bytesPerPixel]);
        }
    }

    void verticalPass (PixelRows in, PixelRows out) noexcept
    {
        const auto rowBytes = in.width * bytesPerPixel;

        for (int y = 0; y < in.height; ++y)
        {
            const auto* above = in.row (std::max (y - 1, 0));
            const auto* here = in.row (y);
            const auto* below = in.row (std::min (y + 1, in.height - 1));
            auto* dst = out.row (y);

            int b = 0;
            for (; b + vectorBytes <= rowBytes; b += vectorBytes)
                store (dst + b, thirdOfSums (load (above + b), load (here + b), load (below + b)));

            for (; b < rowBytes; ++b)
                dst[b] = thirdOf (above[b] + here[b] + below[b]);
        }
    }
#endif
} // namespace

void BlurBuffers::reserveFor (int width, int height)
{
    const auto bytes = (size_t) width * (size_t) height * bytesPerPixel;

    if (first.size() < bytes)
        first.resize (bytes);
    if (second.size() < bytes)
        second.resize (bytes);
}

BlurBuffers& BlurBuffers::forThisThread()
{
    thread_local BlurBuffers buffers;
    return buffers;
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

    buffers.reserveFor (image.width, image.height);
    threeBlurIterations (image, packedView (buffers.first, image.width, image.height),
                         packedView (buffers.second, image.width, image.height), horizontalPass,
                         verticalPass);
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

void blurPixels (PixelRows image, BlurBuffers&)
{
    reference::blurPixels (image);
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
        auto second = first;
        threeBlurIterations (image, packedView (first, image.width, image.height),
                             packedView (second, image.width, image.height), horizontal, vertical);
    }
} // namespace reference
} // namespace ui_core
