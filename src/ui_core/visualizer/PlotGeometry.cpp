/*
 * Derives the plot's outer rectangle from the component size minus the style's margins. It then
 * derives the plot rectangle inside it, inset by the corner radius.
 */
#include "ui_core/visualizer/PlotGeometry.h"

namespace ui_core
{
PlotBounds computePlotBounds (const VisualizerStyle& style, float width, float height)
{
    const auto outerWidth = juce::jmax (0.0f, width - style.marginLeft - style.marginRight);
    const auto outerHeight = juce::jmax (0.0f, height - style.marginTop - style.marginBottom);
    const juce::Rectangle<float> outer{style.marginLeft, style.marginTop, outerWidth, outerHeight};

    // The plot stays clear of the rounded corners.
    const auto inset =
        juce::jmin (juce::jmin (outerWidth, outerHeight) / 2.0f, juce::jmax (style.cornerRadius, 0.0f));
    // The inset is capped at half the smaller side, so the plot can shrink to nothing but never
    // invert. For example, a 40 by 20 outer with radius 15 gets inset 10 and a 20 by 0 plot.
    const juce::Rectangle<float> plot{outer.getX() + inset, outer.getY() + inset,
                                      juce::jmax (0.0f, outerWidth - 2.0f * inset),
                                      juce::jmax (0.0f, outerHeight - 2.0f * inset)};
    return {outer, plot};
}
} // namespace ui_core
