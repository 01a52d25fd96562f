#include "ui_core/visualizer/CachedLayer.h"

namespace ui_core
{
namespace
{
    bool fitsInImage (int width, int height, float physicalScale) noexcept
    {
        const auto w = (double) width * (double) physicalScale, h = (double) height * (double) physicalScale;
        return w <= CachedLayer::maxImageSide && h <= CachedLayer::maxImageSide &&
               w * h <= (double) CachedLayer::maxImagePixels;
    }

    /** Whole-numbered scales map logical pixel edges onto physical ones, so an area can be drawn from a
        separate image without seams. */
    bool isWholeNumber (float scale) noexcept
    {
        return std::abs (scale - std::round (scale)) < 0.001f;
    }
} // namespace

CachedLayer::Step CachedLayer::prepare (int width, int height, float physicalScale, const KnownAreas& known)
{
    if (width <= 0 || height <= 0 || ! fitsInImage (width, height, physicalScale))
    {
        image = {};
        opaqueCopy = {};
        valid = false;
        return width <= 0 || height <= 0 ? Step::nothing : Step::drawDirectly;
    }

    if (valid && std::abs (scale - physicalScale) < 0.01f && known == areas)
        return Step::drawCached;

    image = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) width * physicalScale)),
                         juce::jmax (1, juce::roundToInt ((float) height * physicalScale)), true);
    areas = known;
    scale = physicalScale;
    valid = true;
    ++renders;
    return Step::render;
}

void CachedLayer::makeOpaqueCopy()
{
    opaqueCopy = {};

    if (areas.opaque.isEmpty() || ! isWholeNumber (scale))
        return;

    const auto physical = (areas.opaque.toFloat() * scale).toNearestInt().getIntersection (image.getBounds());
    if (! physical.isEmpty())
        opaqueCopy = image.getClippedImage (physical).convertedToFormat (juce::Image::RGB);
}

void CachedLayer::drawImage (juce::Graphics& g) const
{
    const auto toLogical = juce::AffineTransform::scale (1.0f / scale);

    {
        const juce::Graphics::ScopedSaveState saved (g);

        if (! areas.transparent.isEmpty())
            g.excludeClipRegion (areas.transparent);
        if (opaqueCopy.isValid())
            g.excludeClipRegion (areas.opaque);

        if (std::abs (scale - 1.0f) < 0.01f)
            g.drawImageAt (image, 0, 0);
        else
            g.drawImageTransformed (image, toLogical);
    }

    if (opaqueCopy.isValid())
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (areas.opaque);
        g.drawImageTransformed (
            opaqueCopy, toLogical.translated ((float) areas.opaque.getX(), (float) areas.opaque.getY()));
    }
}
} // namespace ui_core
