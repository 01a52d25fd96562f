/*
 * Builds the editor's plot style from the theme settings and design tokens as they stand when it
 * is called. Glow on/off and intensity follow the theme, colours come from the palette and tone
 * ramps, and the remaining fields are fixed numbers. A theme change needs a fresh call, which a
 * visualizer's setStyle then takes over only if the result differs.
 */
#include "ui_core/visualizer/VisualizerStyle.h"

#include "ui_core/tokens/DesignTokens.h"
#include "ui_core/tokens/ThemeSettings.h"
#include "ui_core/tokens/ToneRamps.h"

namespace ui_core
{
VisualizerStyle makeVisualizerStyle()
{
    const auto& theme = ThemeSettings::get().values();
    // One spacing token sets both side margins and the vignette width, so they stay equal when the
    // spacing scale changes.
    const auto edgeInset = (float) spacing()[7];
    // All four grid colours share this tone and differ only in alpha: 0.05 minor, 0.1 major, 0.15
    // centre and 0 border.
    const auto gridColour = neutralTone (4);

    VisualizerStyle style;
    style.background = palette().backgroundDeep;
    style.traceColour = primaryTone (6);
    style.traceThickness = 2.0f;
    style.glowEnabled = theme.glowEnabled;
    style.glowIntensity = theme.glowIntensity;
    style.glowSpreadScale = 1.0f;
    style.glowSpread = 24.0f;
    style.coreColour = primaryTone (10);
    style.coreThickness = 1.0f;
    style.secondaryColour = secondaryTone (7);
    style.secondaryCoreColour = secondaryTone (10);
    style.secondaryThickness = 1.75f;
    style.secondaryAlpha = 0.7f;
    style.marginLeft = edgeInset;
    style.marginRight = edgeInset;
    style.marginTop = 0.0f;
    style.marginBottom = 0.0f;
    style.gridEnabled = true;
    style.gridMinorColour = gridColour;
    style.gridMinorAlpha = 0.05f;
    style.gridMajorEvery = 2;
    style.gridMajorColour = gridColour;
    style.gridMajorAlpha = 0.1f;
    style.gridCentreColour = gridColour;
    style.gridCentreAlpha = 0.15f;
    style.gridBorderColour = gridColour;
    style.gridBorderAlpha = 0.0f; // the outline stays part of the look but is invisible in the editor
    style.gridBorderThickness = 1.0f;
    style.cornerRadius = 6.0f;
    style.edgeFadeEnabled = true;
    style.edgeFadeColour = palette().background;
    style.vignetteEnabled = true;
    style.vignetteWidth = edgeInset;
    style.vignetteAlpha = 0.5f;
    return style;
}
} // namespace ui_core
