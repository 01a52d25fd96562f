#include "ui_core/visualizer/GlowLayer.h"

#include "ui_core/visualizer/GlowKernels.h"
#include "ui_core/visualizer/GlowReport.h"
#include "ui_core/visualizer/TracePaths.h"

#include <cstring>

namespace ui_core
{
namespace
{
    double now() noexcept
    {
        return juce::Time::getMillisecondCounterHiRes();
    }

    PixelRows pixelsOf (const juce::Image::BitmapData& bitmap, int width, int height) noexcept
    {
        return {bitmap.data, width, height, bitmap.lineStride};
    }

    /** Makes the image at least width x height, keeping it (and its pixels) when it already is. */
    juce::Image& grownToAtLeast (juce::Image& image, int width, int height)
    {
        if (! image.isValid() || image.getWidth() < width || image.getHeight() < height)
            image = juce::Image (juce::Image::ARGB, juce::jmax (width, image.getWidth()),
                                 juce::jmax (height, image.getHeight()), false, juce::SoftwareImageType());

        return image;
    }

    /** Strokes a path in component coordinates into a half-resolution image of the region. */
    void strokeAtHalfScale (juce::Image& image, juce::Rectangle<int> area, const juce::Path& path,
                            juce::Rectangle<float> region, juce::Colour colour, float width)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (area);
        g.addTransform (juce::AffineTransform::translation (-region.getX(), -region.getY()).scaled (0.5f));
        strokeTrace (g, path, colour, width);
    }

    /** Keeps the phosphor when it still covers the region at the size asked for; otherwise starts a new one
        holding a single stroke of the path. */
    void ensurePhosphor (GlowLayer& layer, const juce::Path& path, juce::Rectangle<float> region, int width,
                         int height)
    {
        if (layer.phosphor.isValid() && layer.phosphor.getWidth() == width &&
            layer.phosphor.getHeight() == height && layer.region == region)
            return;

        layer.phosphor = juce::Image (juce::Image::ARGB, width, height, true);
        layer.region = region;
        strokeAtHalfScale (layer.phosphor, {width, height}, path, region, layer.colour,
                           glowStrokeWidth (juce::jmax (layer.intensity, 0.01f), layer.thickness));
    }

    /** The trace at half resolution as the phosphor takes it in. Rendered again only when the path or its
        stroke changed: a frame without new data adds the very same pixels. */
    const juce::Image& renderedTrace (GlowLayer& layer, const juce::Path& path, int width, int height,
                                      float strokeWidth)
    {
        auto& cache = layer.traceCache;

        if (cache.image.isValid() && cache.image.getWidth() == width && cache.image.getHeight() == height &&
            cache.region == layer.region && cache.colour == layer.colour && cache.width == strokeWidth &&
            cache.path == path)
            return cache.image;

        if (! cache.image.isValid() || cache.image.getWidth() != width || cache.image.getHeight() != height)
            cache.image = juce::Image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());

        const juce::Rectangle<int> area{width, height};
        cache.image.clear (area);
        strokeAtHalfScale (cache.image, area, path, layer.region, layer.colour, strokeWidth);
        cache.path = path;
        cache.region = layer.region;
        cache.colour = layer.colour;
        cache.width = strokeWidth;
        return cache.image;
    }

    /** Writes the newest trace into the phosphor: renders it at half resolution, adds it, blurs. */
    void addTrace (GlowLayer& layer, const juce::Path& path, int width, int height, float strength,
                   GlowReport& report, double& clock)
    {
        const auto& trace =
            renderedTrace (layer, path, width, height, glowStrokeWidth (strength, layer.thickness));

        const auto rendered = now();
        report.add (GlowReport::traceRender, rendered - clock);

        {
            const juce::Image::BitmapData phosphor (layer.phosphor, juce::Image::BitmapData::readWrite);
            const juce::Image::BitmapData traceBitmap (trace, juce::Image::BitmapData::readOnly);
            accumulatePixels (pixelsOf (phosphor, width, height), pixelsOf (traceBitmap, width, height),
                              glowGain (strength));
        }

        const auto accumulated = now();
        report.add (GlowReport::accumulate, accumulated - rendered);

        const juce::Image::BitmapData phosphor (layer.phosphor, juce::Image::BitmapData::readWrite);
        blurPixels (pixelsOf (phosphor, width, height), BlurBuffers::forThisThread());
        clock = accumulated;
    }

    /** Compares the phosphor with its pixels after the previous frame and keeps the new ones; true if
        nothing changed. */
    bool unchangedSinceLastFrame (GlowLayer& layer, int width, int height)
    {
        const auto rowBytes = (size_t) width * 4;
        const auto size = rowBytes * (size_t) height;
        const juce::Image::BitmapData phosphor (layer.phosphor, juce::Image::BitmapData::readOnly);
        auto unchanged = layer.lastFrame.size() == size;
        layer.lastFrame.resize (size);

        for (int y = 0; y < height; ++y)
        {
            const auto* row = phosphor.getLinePointer (y);
            auto* last = layer.lastFrame.data() + rowBytes * (size_t) y;

            if (unchanged && std::memcmp (row, last, rowBytes) == 0)
                continue;

            unchanged = false;
            std::memcpy (last, row, rowBytes);
        }

        return unchanged;
    }

    /** The calling thread's image for the phosphor stretched to display pixels; it grows and is never
        shrunk. */
    juce::Image& stretchedImage (int width, int height)
    {
        thread_local juce::Image stretched;
        return grownToAtLeast (stretched, width, height);
    }

    /** Draws the phosphor stretched over its region with bilinear interpolation, fully opaque.

        Only the visible part is drawn, and of that only the tiles whose source holds any glow: each run
        of such tiles is resampled straight to the display's pixels and copied one to one, which costs a
        fraction of a transformed, interpolated draw of the whole image. */
    void compositePhosphor (juce::Graphics& g, const juce::Image& phosphor, juce::Rectangle<float> region)
    {
        constexpr int tileSize = 32;
        const auto visible = region.getSmallestIntegerContainer().getIntersection (g.getClipBounds());
        const auto scale = juce::jlimit (0.125f, 16.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
        const auto width = (int) std::ceil ((float) visible.getWidth() * scale);
        const auto height = (int) std::ceil ((float) visible.getHeight() * scale);

        if (visible.isEmpty() || width <= 0 || height <= 0)
            return;

        // Destination pixel centres in phosphor pixels, 0 being the centre of the first.
        const auto step = 1.0 / (double) scale;
        const auto toSourceX = phosphor.getWidth() / (double) region.getWidth();
        const auto toSourceY = phosphor.getHeight() / (double) region.getHeight();
        auto& buffers = ResampleBuffers::forThisThread();
        buffers.setColumns (width, (visible.getX() + 0.5 * step - (double) region.getX()) * toSourceX - 0.5,
                            step * toSourceX, phosphor.getWidth());
        buffers.setRows (height, (visible.getY() + 0.5 * step - (double) region.getY()) * toSourceY - 0.5,
                         step * toSourceY, phosphor.getHeight());

        auto& stretched = stretchedImage (width, height);
        const juce::Image::BitmapData source (phosphor, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData target (stretched, 0, 0, width, height,
                                              juce::Image::BitmapData::writeOnly);
        const auto sourcePixels = pixelsOf (source, phosphor.getWidth(), phosphor.getHeight());
        buffers.occupancy.build (sourcePixels);

        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality); // already at the display's pixels

        const auto drawRun = [&] (PixelArea run)
        {
            resamplePixels (sourcePixels, pixelsOf (target, width, height), buffers, run);
            g.drawImageTransformed (stretched.getClippedImage ({run.x, run.y, run.width, run.height}),
                                    juce::AffineTransform::scale ((float) step)
                                        .translated ((float) (visible.getX() + run.x * step),
                                                     (float) (visible.getY() + run.y * step)));
        };

        for (int y = 0; y < height; y += tileSize)
        {
            const auto rows = std::min (tileSize, height - y);
            const auto sourceTop = buffers.rows[(size_t) y].first;
            const auto sourceBottom = buffers.rows[(size_t) (y + rows - 1)].second;
            auto runStart = -1;

            for (int x = 0; x < width + tileSize; x += tileSize) // one step past the end closes the last run
            {
                const auto columns = std::min (tileSize, width - x);
                const auto lit =
                    x < width && buffers.occupancy.anyIn (buffers.columns[(size_t) x].first, sourceTop,
                                                          buffers.columns[(size_t) (x + columns - 1)].second,
                                                          sourceBottom);
                if (lit && runStart < 0)
                    runStart = x;

                if (! lit && runStart >= 0)
                {
                    drawRun ({runStart, y, std::min (x, width) - runStart, rows});
                    runStart = -1;
                }
            }
        }
    }
} // namespace

float glowStrength (const GlowLayer& layer) noexcept
{
    const auto product = layer.alphaFactor * layer.intensity;
    return std::isfinite (product) ? juce::jlimit (0.01f, 1.0f, product) : 0.01f;
}

int glowGain (float strength) noexcept
{
    return 100 + (int) (50.0f * strength);
}

float glowStrokeWidth (float strength, float thickness) noexcept
{
    return (strength * 0.8f + 0.8f) * thickness;
}

void GlowLayer::refresh (const VisualizerStyle& style, Trace trace)
{
    const auto primary = trace == Trace::primary;
    const auto newThickness = primary ? style.traceThickness : style.secondaryThickness;

    if (newThickness != thickness || style.glowSpread != spread || style.glowSpreadScale != spreadScale)
        framesRemaining = framesAfterChange;

    colour = primary ? style.traceColour : style.secondaryColour;
    thickness = newThickness;
    alphaFactor = primary ? 1.0f : style.secondaryAlpha;
    intensity = std::isfinite (style.glowIntensity) ? style.glowIntensity : 0.0f;
    spread = style.glowSpread;
    spreadScale = style.glowSpreadScale;
}

void GlowLayer::dropImage()
{
    phosphor = {};
    region = {};
    lastFrame.clear();
    unchanged = false;
    resting = false;
    traceCache = {};
}

bool drawGlow (GlowLayer& layer, juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> plotBounds,
               bool degraded, double deadlineMs)
{
    if (path.isEmpty())
        return false;

    const juce::Graphics::ScopedSaveState saved (g);
    const auto traceAllowed = ! degraded && now() < deadlineMs;

    const auto t = layer.thickness;
    const auto margin = t * (1.0f + layer.spread * layer.spreadScale);
    const juce::Rectangle<float> region{plotBounds.getX() - margin, plotBounds.getY() - margin,
                                        juce::jmax (plotBounds.getWidth() + 2.0f * margin, 0.0f),
                                        juce::jmax (plotBounds.getHeight() + 2.0f * margin, 0.0f)};

    if (! std::isfinite (margin) || ! region.isFinite() || region.isEmpty())
        return false;

    const auto halfWidth = juce::jmax (1.0f, std::ceil (region.getWidth() / 2.0f));
    const auto halfHeight = juce::jmax (1.0f, std::ceil (region.getHeight() / 2.0f));

    if (halfWidth > (float) GlowLayer::maxPhosphorSide || halfHeight > (float) GlowLayer::maxPhosphorSide)
    {
        layer.dropImage();
        return false;
    }

    const auto hw = (int) halfWidth, hh = (int) halfHeight;
    ensurePhosphor (layer, path, region, hw, hh);

    const auto strength = glowStrength (layer);
    auto& report = GlowReport::instance();
    auto clock = now();

    {
        const juce::Image::BitmapData phosphor (layer.phosphor, juce::Image::BitmapData::readWrite);
        decayPixels (pixelsOf (phosphor, hw, hh));
    }

    const auto decayed = now();
    report.add (GlowReport::decay, decayed - clock);
    clock = decayed;

    if (traceAllowed)
        addTrace (layer, path, hw, hh, strength, report, clock);

    const auto blurred = now();
    report.add (GlowReport::blur, blurred - clock);

    compositePhosphor (g, layer.phosphor, region);

    report.add (GlowReport::composite, now() - blurred);
    report.frameCompleted();

    // Only a frame that wrote the trace can show the rest: one that skipped it leaves a fading glow.
    layer.unchanged = unchangedSinceLastFrame (layer, hw, hh);
    layer.resting = layer.unchanged && traceAllowed;

    if (layer.framesRemaining > 0)
        --layer.framesRemaining;

    return layer.isSettling();
}
} // namespace ui_core
