#include "ui_core/visualizer/GlowLayer.h"

#include "ui_core/visualizer/GlowKernels.h"
#include "ui_core/visualizer/GlowReport.h"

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

    /** The calling thread's image for rendering traces at half resolution; it grows and is never shrunk. */
    juce::Image& scratchImage (int width, int height)
    {
        thread_local juce::Image scratch;

        if (! scratch.isValid() || scratch.getWidth() < width || scratch.getHeight() < height)
            scratch =
                juce::Image (juce::Image::ARGB, juce::jmax (width, scratch.getWidth()),
                             juce::jmax (height, scratch.getHeight()), false, juce::SoftwareImageType());

        return scratch;
    }

    /** Strokes a path in component coordinates into a half-resolution image of the region. */
    void strokeAtHalfScale (juce::Image& image, juce::Rectangle<int> area, const juce::Path& path,
                            juce::Rectangle<float> region, juce::Colour colour, float width)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (area);
        g.addTransform (juce::AffineTransform::translation (-region.getX(), -region.getY()).scaled (0.5f));
        g.setColour (colour);
        g.strokePath (
            path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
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
                           (juce::jmax (layer.intensity, 0.01f) * 0.8f + 0.8f) * layer.thickness);
    }

    /** Writes the newest trace into the phosphor: render it into the scratch image, add it with a gain, blur.
     */
    void addTrace (GlowLayer& layer, const juce::Path& path, int width, int height, float strength,
                   GlowReport& report, double& clock)
    {
        auto& scratch = scratchImage (width, height);
        const juce::Rectangle<int> area{width, height};
        scratch.clear (area);
        strokeAtHalfScale (scratch, area, path, layer.region, layer.colour,
                           (strength * 0.8f + 0.8f) * layer.thickness);

        const auto rendered = now();
        report.add (GlowReport::traceRender, rendered - clock);

        {
            const juce::Image::BitmapData phosphor (layer.phosphor, juce::Image::BitmapData::readWrite);
            const juce::Image::BitmapData trace (scratch, 0, 0, width, height,
                                                 juce::Image::BitmapData::readOnly);
            accumulatePixels (pixelsOf (phosphor, width, height), pixelsOf (trace, width, height),
                              100 + (int) (50.0f * strength));
        }

        const auto accumulated = now();
        report.add (GlowReport::accumulate, accumulated - rendered);

        const juce::Image::BitmapData phosphor (layer.phosphor, juce::Image::BitmapData::readWrite);
        blurPixels (pixelsOf (phosphor, width, height), BlurBuffers::forThisThread());
        clock = accumulated;
    }
} // namespace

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
}

void drawGlow (GlowLayer& layer, juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> plotBounds,
               bool degraded, double deadlineMs)
{
    if (path.isEmpty())
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    const auto traceAllowed = ! degraded && now() < deadlineMs;

    const auto t = layer.thickness;
    const auto margin = t * (1.0f + layer.spread * layer.spreadScale);
    const juce::Rectangle<float> region{plotBounds.getX() - margin, plotBounds.getY() - margin,
                                        juce::jmax (plotBounds.getWidth() + 2.0f * margin, 0.0f),
                                        juce::jmax (plotBounds.getHeight() + 2.0f * margin, 0.0f)};

    if (! std::isfinite (margin) || ! region.isFinite() || region.isEmpty())
        return;

    const auto halfWidth = juce::jmax (1.0f, std::ceil (region.getWidth() / 2.0f));
    const auto halfHeight = juce::jmax (1.0f, std::ceil (region.getHeight() / 2.0f));

    if (halfWidth > (float) GlowLayer::maxPhosphorSide || halfHeight > (float) GlowLayer::maxPhosphorSide)
    {
        layer.dropImage();
        return;
    }

    const auto hw = (int) halfWidth, hh = (int) halfHeight;
    ensurePhosphor (layer, path, region, hw, hh);

    // Intensity and trace alpha set how strongly the trace is written: the gain and the stroke width.
    const auto product = layer.alphaFactor * layer.intensity;
    const auto strength = std::isfinite (product) ? juce::jlimit (0.01f, 1.0f, product) : 0.01f;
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

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (1.0f);

    if (! g.isClipEmpty())
        g.drawImage (layer.phosphor, region, juce::RectanglePlacement::stretchToFit);

    report.add (GlowReport::composite, now() - blurred);
    report.frameCompleted();

    if (layer.framesRemaining > 0)
        --layer.framesRemaining;
}
} // namespace ui_core
