/*
 * Draws decorations over the plot and finds the pixels they leave alone. The vignette is a stack
 * of one-pixel rounded outlines in the background colour that fade inward along a smoothstep
 * curve. The edge fade fills the four margin bands with gradients from the style's fade colour at
 * the component edge to transparent at the outer rectangle. overlayFreeArea returns the
 * whole-pixel rectangle that neither the vignette nor a rounded corner reaches.
 */
#include "ui_core/visualizer/PlotOverlays.h"

namespace ui_core
{
namespace
{
    /** Rings of the vignette: one per pixel of its width, at most half the smaller side. */
    int vignetteRings (const VisualizerStyle& style, juce::Rectangle<float> outer)
    {
        // The negated comparison also treats a NaN alpha as no vignette.
        if (outer.getWidth() <= 0.0f || outer.getHeight() <= 0.0f || ! (style.vignetteAlpha > 0.0f))
            return 0;

        const auto width =
            juce::jmin (juce::jmin (outer.getWidth(), outer.getHeight()) / 2.0f, style.vignetteWidth);
        // Widths below one pixel draw nothing. A width of 7.6 on a 100 by 10 outer is capped at 5,
        // giving 5 rings.
        return width >= 1.0f ? (int) std::floor (width) : 0;
    }

    void drawVignette (juce::Graphics& g, const VisualizerStyle& style, juce::Rectangle<float> outer)
    {
        const auto rings = vignetteRings (style, outer);

        for (int i = 0; i < rings; ++i)
        {
            // Rings are centred half a pixel in, so t samples ring centres. With 4 rings, t is
            // 0.125 to 0.875 and the factor 1 - smoothstep(t) falls from about 0.957 to 0.043,
            // strongest at the outer edge.
            const auto middle = (float) i + 0.5f;
            const auto t = middle / (float) rings;
            const auto alpha =
                (1.0f - (3.0f - 2.0f * t) * t * t) * style.vignetteAlpha; // smoothstep fall-off

            g.setColour (withAlphaRounded (style.background, alpha));
            // Each ring's radius shrinks by one pixel, floored at 0, so the rings follow the
            // rounded corner inward.
            g.drawRoundedRectangle (outer.reduced (middle), juce::jmax (style.cornerRadius - (float) i, 0.0f),
                                    1.0f);
        }
    }

    void fillBand (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> band,
                   juce::Point<float> opaque, juce::Point<float> clear)
    {
        // Skips a band without area, as on a side with no margin.
        if (band.isEmpty())
            return;

        // The gradient runs from fully coloured at the component edge to fully transparent at the
        // outer rectangle. Only its direction matters, so the other coordinate of both points is
        // 0.
        g.setGradientFill (
            juce::ColourGradient (colour, opaque, colour.withAlpha ((juce::uint8) 0), clear, false));
        g.fillRect (band);
    }

    void drawEdgeFade (juce::Graphics& g, const VisualizerStyle& style, juce::Rectangle<float> outer,
                       juce::Rectangle<float> component)
    {
        // Equal rectangles mean no margins, so there are no bands to fill.
        if (outer == component)
            return;

        const auto w = component.getWidth(), h = component.getHeight();
        const auto colour = style.edgeFadeColour;

        // The top and bottom bands span the full width, while the side bands span only the outer
        // height, so each corner is filled once.
        fillBand (g, colour, {0.0f, 0.0f, w, outer.getY()}, {0.0f, 0.0f}, {0.0f, outer.getY()});
        fillBand (g, colour, {0.0f, outer.getBottom(), w, h - outer.getBottom()}, {0.0f, h},
                  {0.0f, outer.getBottom()});
        fillBand (g, colour, {0.0f, outer.getY(), outer.getX(), outer.getHeight()}, {0.0f, 0.0f},
                  {outer.getX(), 0.0f});
        fillBand (g, colour, {outer.getRight(), outer.getY(), w - outer.getRight(), outer.getHeight()},
                  {w, 0.0f}, {outer.getRight(), 0.0f});
    }
} // namespace

bool hasPlotOverlays (const VisualizerStyle& style)
{
    return style.vignetteEnabled || style.edgeFadeEnabled;
}

void drawPlotOverlays (juce::Graphics& g, const VisualizerStyle& style, const PlotBounds& bounds,
                       juce::Rectangle<float> component)
{
    if (style.vignetteEnabled)
        drawVignette (g, style, bounds.outer);

    if (style.edgeFadeEnabled)
        drawEdgeFade (g, style, bounds.outer, component);
}

juce::Rectangle<int> overlayFreeArea (const VisualizerStyle& style, const PlotBounds& bounds)
{
    // The vignette's rings lie within its width of the outer edge, and a rounded corner bulges inwards by
    // less than its radius; one more pixel covers anti-aliasing.
    const auto reach = (style.vignetteEnabled ? (float) vignetteRings (style, bounds.outer) : 0.0f) +
                       juce::jmax (style.cornerRadius, 0.0f) + 1.0f;
    // Example: 3 rings and radius 8 give reach 12. An outer running from x 10.5 to 110.5 then
    // yields columns 23 to 98, rounded inward to whole pixels.
    const auto inner = bounds.outer.reduced (reach);
    const auto left = (int) std::ceil (inner.getX()), top = (int) std::ceil (inner.getY());
    const auto right = (int) std::floor (inner.getRight()), bottom = (int) std::floor (inner.getBottom());

    // The result is empty when the overlays and corners reach across the whole interior.
    if (inner.isEmpty() || right <= left || bottom <= top)
        return {};

    return juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom);
}
} // namespace ui_core
