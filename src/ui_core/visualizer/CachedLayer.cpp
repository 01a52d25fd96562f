/*
 * Size check, image allocation and the final blit used by CachedLayer::draw.
 */
#include "ui_core/visualizer/CachedLayer.h"

namespace ui_core
{
bool CachedLayer::fitsInImage (int width, int height, float physicalScale) noexcept
{
    // Computed in double so the area cannot overflow: 4000 by 3000 at scale 2 gives 48,000,000
    // pixels, over the 33,554,432 limit, so the layer is drawn directly.
    const auto w = (double) width * (double) physicalScale, h = (double) height * (double) physicalScale;
    return w <= maxImageSide && h <= maxImageSide && w * h <= (double) maxImagePixels;
}

juce::Image CachedLayer::newImage (int width, int height, float physicalScale)
{
    return juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) width * physicalScale)),
                        juce::jmax (1, juce::roundToInt ((float) height * physicalScale)), true);
}

void CachedLayer::drawImage (juce::Graphics& g, juce::Rectangle<int> untouched) const
{
    const juce::Graphics::ScopedSaveState saved (g);

    if (! untouched.isEmpty())
        g.excludeClipRegion (untouched);

    // The image is in physical pixels, and scaling it by 1/scale maps it back to logical
    // coordinates.
    if (std::abs (scale - 1.0f) < 0.01f)
        g.drawImageAt (image, 0, 0);
    else
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale));
}
} // namespace ui_core
