#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
/** A drawing kept in an image at the display's physical pixel scale and drawn from there until it is
    invalidated or the scale moves by 0.01 or more.

    Layers too large for a sensible image are drawn directly, every time, instead of being cached.
*/
class CachedLayer
{
public:
    /** The largest cached image side and area, in physical pixels. */
    static constexpr int maxImageSide = 8192;
    static constexpr int64_t maxImagePixels = int64_t{1} << 25;

    void invalidate() noexcept { valid = false; }

    bool isValid() const noexcept { return valid; }
    float getScale() const noexcept { return scale; }
    const juce::Image& getImage() const noexcept { return image; }

    /** How often the image has been rendered since this layer was created. */
    int getRenderCount() const noexcept { return renders; }

    /** Draws the layer over (0, 0, width, height), rendering it first with render(g) when needed; render
        draws in logical coordinates. Nothing is drawn inside `untouched`, an area the layer leaves
        transparent. A zero-sized layer drops its image. */
    template <typename Render>
    void draw (juce::Graphics& g, int width, int height, Render&& render, juce::Rectangle<int> untouched = {})
    {
        const auto physicalScale = juce::jmax (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f);

        if (width <= 0 || height <= 0)
        {
            image = {};
            valid = false;
            return;
        }

        if (! fitsInImage (width, height, physicalScale))
        {
            image = {};
            valid = false;
            render (g);
            return;
        }

        if (! valid || std::abs (scale - physicalScale) >= 0.01f)
        {
            image = newImage (width, height, physicalScale);
            juce::Graphics imageGraphics (image);
            imageGraphics.addTransform (juce::AffineTransform::scale (physicalScale));
            render (imageGraphics);
            scale = physicalScale;
            valid = true;
            ++renders;
        }

        drawImage (g, untouched);
    }

private:
    static bool fitsInImage (int width, int height, float physicalScale) noexcept;
    static juce::Image newImage (int width, int height, float physicalScale);
    void drawImage (juce::Graphics& g, juce::Rectangle<int> untouched) const;

    juce::Image image;
    float scale = 1.0f;
    bool valid = false;
    int renders = 0;
};
} // namespace ui_core
