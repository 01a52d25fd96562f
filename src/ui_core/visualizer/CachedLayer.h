#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
/** A drawing kept in an image at the display's physical pixel scale and drawn from there until it is
    invalidated or the scale moves by 0.01 or more.

    The owner may say where the drawing is known to be transparent (nothing is drawn there) and where
    it is known to be opaque (drawn from an opaque copy, a plain copy of pixels rather than a blend).
    Layers too large for a sensible image are drawn directly, every time, instead of being cached.
*/
class CachedLayer
{
public:
    /** The largest cached image side and area, in physical pixels. */
    static constexpr int maxImageSide = 8192;
    static constexpr int64_t maxImagePixels = int64_t{1} << 25;

    /** Areas of the layer, in logical pixels, whose content is known in advance. */
    struct KnownAreas
    {
        juce::Rectangle<int> transparent; // the drawing leaves these pixels clear
        juce::Rectangle<int> opaque;      // the drawing covers these pixels with opaque colour

        bool operator== (const KnownAreas&) const = default;
    };

    void invalidate() noexcept { valid = false; }

    bool isValid() const noexcept { return valid; }
    float getScale() const noexcept { return scale; }
    const juce::Image& getImage() const noexcept { return image; }

    /** How often the image has been rendered since this layer was created. */
    int getRenderCount() const noexcept { return renders; }

    /** Draws the layer over (0, 0, width, height), rendering it first with render(g) when needed; render
        draws in logical coordinates. A zero-sized layer drops its image. */
    template <typename Render>
    void draw (juce::Graphics& g, int width, int height, Render&& render, KnownAreas known = {})
    {
        const auto physicalScale = juce::jmax (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f);

        switch (prepare (width, height, physicalScale, known))
        {
            case Step::nothing:
                return;

            case Step::drawDirectly:
                render (g);
                return;

            case Step::render:
            {
                juce::Graphics imageGraphics (image);
                imageGraphics.addTransform (juce::AffineTransform::scale (physicalScale));
                render (imageGraphics);
                makeOpaqueCopy();
                break;
            }

            case Step::drawCached:
                break;
        }

        drawImage (g);
    }

private:
    enum class Step
    {
        nothing,
        drawDirectly,
        render,
        drawCached
    };

    Step prepare (int width, int height, float physicalScale, const KnownAreas& known);
    void makeOpaqueCopy();
    void drawImage (juce::Graphics& g) const;

    juce::Image image, opaqueCopy;
    KnownAreas areas;
    float scale = 1.0f;
    bool valid = false;
    int renders = 0;
};
} // namespace ui_core
