/*
 * Builds the style structs for the control bar's widgets from the current palette, tone ramps,
 * spacing scale and fonts. Three private builders hold the settings shared by the transport
 * buttons, the value displays and the pop-up knob panels. Each public maker copies one of these
 * and overrides only its variant's fields. Nothing is cached between calls, so calling the makers
 * again after a theme change yields the new colours.
 */
#include "editor/EditorStyles.h"

#include "ui_core/tokens/DesignTokens.h"
#include "ui_core/tokens/ToneRamps.h"
#include "ui_core/tokens/Typography.h"

namespace editor_styles
{
namespace
{
    /** What the three transport buttons share; the variants differ in icon and fill colours. */
    ui_core::IconButton::Style baseTransportStyle()
    {
        // The palette is read on every call rather than stored, so a style built after a theme
        // change takes the new colours.
        const auto& colours = ui_core::palette();
        ui_core::IconButton::Style style;
        style.iconHoverColour = colours.iconHover;
        style.iconDownColour = colours.iconPressed;
        style.iconDisabledColour = colours.iconDisabled;
        // At rest the button has no fill; the variants set the hover and pressed fills and their
        // alphas.
        style.backgroundColour = juce::Colours::transparentBlack;
        style.focusRingColour = colours.accentPressed;
        style.toggledOutlineColour = colours.accentPressed;
        style.cornerRadius = ui_core::iconButtonTokens().cornerRadius;
        style.padding = 8;
        style.iconSize = 27;
        style.showFocusRing = false;
        return style;
    }

    // Shared by the scale and smoothing displays; only the scale display swaps its value font.
    ui_core::DisplayStyle baseDisplayStyle()
    {
        const auto& colours = ui_core::palette();
        ui_core::DisplayStyle style;
        style.valueFont = ui_core::interFont (2, 14.0f);
        style.captionFont = ui_core::interFont (1, 11.0f);
        // JUCE measures extra kerning as a share of the font height, so the 11-point caption gains
        // about 1.1 extra units between letters.
        style.captionFont.setExtraKerningFactor (0.1f);
        style.captionColour = colours.textMuted;
        style.valueColour = colours.highlight;
        style.fillColour = juce::Colours::transparentBlack;
        // No fill at rest; hover uses 0.3 and press 0.5 of the same raised colour, so the display
        // darkens in two steps.
        style.fillAlpha = 0.0f;
        style.hoverFillColour = colours.surfaceRaised;
        style.hoverFillAlpha = 0.3f;
        style.pressedFillColour = colours.surfaceRaised;
        style.pressedFillAlpha = 0.5f;
        style.outlineColour = colours.divider;
        style.outlineAlpha = 0.6f;
        style.outlineThickness = 1.0f;
        style.cornerRadius = 4.0f;
        // One spacing step gives both paddings through a chained assignment.
        style.paddingX = style.paddingY = ui_core::spacing()[4];
        return style;
    }

    // Base for the two pop-up knob panels, which differ only in their gaps.
    ui_panels::ControlPanelStyle baseControlPanelStyle()
    {
        const auto& colours = ui_core::palette();
        ui_panels::ControlPanelStyle style;
        style.fillColour = colours.surface;
        style.fillAlpha = 0.98f;
        style.outlineColour = colours.divider;
        style.outlineAlpha = 0.6f;
        style.outlineThickness = 1.0f;
        style.cornerRadius = 8.0f;
        style.shadowAlpha = 0.3f;
        // A negative offset moves the shadow up by 2, the opposite way from the bar strip's +1.
        style.shadowOffsetY = -2;
        style.shadowRadius = 8;
        style.padding = ui_core::spacing()[0];
        return style;
    }
} // namespace

// Play and freeze: the accent icon over the primary ramp, with the pressed fill on a different
// step (5 against 7) and a stronger alpha (0.3 against 0.2) than the hover fill.
ui_core::IconButton::Style makeTransportButtonStyle()
{
    auto style = baseTransportStyle();
    style.iconColour = ui_core::iconButtonTokens().iconAccent;
    style.iconToggledColour = ui_core::primaryTone (7);
    style.backgroundHoverColour = ui_core::primaryTone (7);
    style.backgroundDownColour = ui_core::primaryTone (5);
    style.backgroundHoverAlpha = 0.2f;
    style.backgroundDownAlpha = 0.3f;
    return style;
}

// Save uses the neutral ramp, with identical hover and pressed fills at 0.6, so pressing adds no
// change beyond hovering.
ui_core::IconButton::Style makeSaveButtonStyle()
{
    const auto& colours = ui_core::palette();
    auto style = baseTransportStyle();
    style.iconColour = colours.iconNormal;
    style.iconToggledColour = colours.iconHover;
    style.backgroundHoverColour = ui_core::neutralTone (4);
    style.backgroundDownColour = ui_core::neutralTone (4);
    style.backgroundHoverAlpha = 0.6f;
    style.backgroundDownAlpha = 0.6f;
    return style;
}

ui_core::MultiLayerLogoButton::Style makeLogoStyle()
{
    using ui_core::neutralTone;
    ui_core::MultiLayerLogoButton::Style style;
    // One entry per logo layer, six in order; the hover array pairs with it index by index, so
    // layers at neutralTone (0) keep their colour on hover while the others shift.
    style.layerColours = {neutralTone (8), neutralTone (8), neutralTone (0),
                          neutralTone (8), neutralTone (0), neutralTone (8)};
    style.layerHoverColours = {neutralTone (9), ui_core::primaryTone (10), neutralTone (0),
                               neutralTone (9), neutralTone (0),           ui_core::palette().highlight};
    style.logoSize = 64;
    style.padding = 2;
    style.cornerRadius = 6.0f;
    style.hoverFillColour = juce::Colours::transparentBlack;
    // Hover is shown only through the layer colours, never through a fill.
    style.hoverFillAlpha = 0.0f;
    return style;
}

ui_core::TooltipDisplayPanel::Style makeTooltipLineStyle()
{
    ui_core::TooltipDisplayPanel::Style style;
    style.backgroundColour = ui_core::palette().background;
    style.textColour = ui_core::neutralTone (6);
    // Nunito Medium 15, scaled by 1.07 as every Nunito text role is.
    style.font = ui_core::makeFont (ui_core::typefaceFor (1, 1), 15.0f * 1.07f, 0.05f);
    style.paddingX = ui_core::spacing()[1];
    style.cornerRadius = 0.0f;
    // The line is a flat, fully opaque bar: no corners and a transparent, zero-width outline.
    style.outlineColour = juce::Colours::transparentBlack;
    style.outlineThickness = 0.0f;
    style.backgroundOpacity = 1.0f;
    return style;
}

ui_core::DisplayStyle makeScaleDisplayStyle()
{
    auto style = baseDisplayStyle();
    style.valueFont = ui_core::monoFont (15.0f);
    return style;
}

ui_core::DisplayStyle makeSmoothingDisplayStyle()
{
    return baseDisplayStyle();
}

// The painted bar behind the controls, drawn fully opaque with a faint outline and shadow.
ui_panels::HorizontalStrip::Style makeBarStripStyle()
{
    const auto& colours = ui_core::palette();
    const auto& spacing = ui_core::spacing();
    ui_panels::HorizontalStrip::Style style;
    style.fillColour = colours.surface;
    style.fillAlpha = 1.0f;
    style.outlineColour = colours.outlineStrong;
    style.outlineAlpha = 0.3f;
    style.outlineThickness = 1.0f;
    style.cornerRadius = 6.0f;
    style.shadowAlpha = 0.06f;
    style.shadowOffsetY = 1;
    style.shadowRadius = 3;
    // The item gap and the vertical padding share one spacing step; horizontal padding uses the
    // first step.
    style.itemGap = spacing[6];
    style.paddingX = spacing[0];
    style.paddingY = spacing[6];
    style.separatorColour = juce::Colours::white;
    // At alpha 0 the separators are not seen, so their white colour has no effect.
    style.separatorAlpha = 0.0f;
    style.separatorThickness = 1.0f;
    style.separatorInset = 0.25f;
    return style;
}

ui_panels::ControlPanelStyle makeScalePanelStyle()
{
    auto style = baseControlPanelStyle();
    // The scale panel gets a wider column step and a label gap; the smoothing panel sets only its
    // column gap.
    style.columnGap = ui_core::spacing()[7];
    style.labelGap = ui_core::spacing()[4];
    return style;
}

ui_panels::ControlPanelStyle makeSmoothingPanelStyle()
{
    auto style = baseControlPanelStyle();
    style.columnGap = ui_core::spacing()[4];
    return style;
}
} // namespace editor_styles
