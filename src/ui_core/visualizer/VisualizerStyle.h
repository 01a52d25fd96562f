#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
/** The look of the plot: background, grid, traces, glow and edge overlays.

    A plain value record copied in whole; two records are equal when every field is (colours as 32-bit
    ARGB, floats by value). The defaults draw a neutral plot; the editor's values come from
    makeVisualizerStyle().
*/
struct VisualizerStyle
{
    juce::Colour background{0xff121111}; // plot background, also the vignette colour

    juce::Colour traceColour{0xffe66057};
    float traceThickness = 2.0f;
    bool glowEnabled = true;
    float glowIntensity = 0.716f;
    float glowSpreadScale = 1.0f; // the glow margin is traceThickness * (1 + glowSpread * glowSpreadScale)
    float glowSpread = 24.0f;
    juce::Colour coreColour{0xfffc8d85}; // thin line stroked over the primary glow
    float coreThickness = 1.0f;

    juce::Colour secondaryColour{0xfffc9629}; // the time scope's second trace
    juce::Colour secondaryCoreColour{0xfffcb05f};
    float secondaryThickness = 1.75f;
    float secondaryAlpha = 0.7f; // opacity of the secondary trace and its core line

    float marginLeft = 8.0f, marginRight = 8.0f, marginTop = 0.0f, marginBottom = 0.0f;

    bool gridEnabled = true;
    juce::Colour gridMinorColour{0xff454141};
    float gridMinorAlpha = 0.05f;
    int gridMajorEvery = 2; // every n-th line counted from the centre is a major line
    juce::Colour gridMajorColour{0xff454141};
    float gridMajorAlpha = 0.1f;
    juce::Colour gridCentreColour{0xff454141};
    float gridCentreAlpha = 0.15f;
    juce::Colour gridBorderColour{0xff454141};
    float gridBorderAlpha = 0.0f;
    float gridBorderThickness = 1.0f;

    float cornerRadius = 6.0f;

    bool edgeFadeEnabled = true;
    juce::Colour edgeFadeColour{0xff1a1919};
    bool vignetteEnabled = true;
    float vignetteWidth = 8.0f;
    float vignetteAlpha = 0.5f;

    bool operator== (const VisualizerStyle&) const = default;
};

/** The editor's plot style, from the current design tokens and the theme's glow settings. */
VisualizerStyle makeVisualizerStyle();
} // namespace ui_core
