#pragma once

#include "ui_core/displays/TooltipDisplayPanel.h"
#include "ui_core/displays/ValueDisplay.h"
#include "ui_core/widgets/IconButton.h"
#include "ui_core/widgets/MultiLayerLogoButton.h"
#include "ui_panels/ControlPanelStyle.h"
#include "ui_panels/HorizontalStrip.h"

/** The looks of the plug-in window's control bar, built from the current design tokens. The editor
    builds them at construction and again after a theme change; the widget gallery shows the widgets
    in them.
*/
namespace editor_styles
{
/** Play and freeze: the accent icon on the primary button variant. */
ui_core::IconButton::Style makeTransportButtonStyle();

/** Save: the plain icon on the secondary button variant. */
ui_core::IconButton::Style makeSaveButtonStyle();

ui_core::MultiLayerLogoButton::Style makeLogoStyle();

/** The tooltip line under the transport buttons. */
ui_core::TooltipDisplayPanel::Style makeTooltipLineStyle();

/** The scale display shows its gains in the mono face, the smoothing display in Inter. */
ui_core::DisplayStyle makeScaleDisplayStyle();
ui_core::DisplayStyle makeSmoothingDisplayStyle();

/** The painted bar behind the controls. */
ui_panels::HorizontalStrip::Style makeBarStripStyle();

/** The knob panels that pop up above their displays. */
ui_panels::ControlPanelStyle makeScalePanelStyle();
ui_panels::ControlPanelStyle makeSmoothingPanelStyle();
} // namespace editor_styles
