#pragma once

#include "ui_core/widgets/IconButton.h"
#include "ui_core/widgets/MultiLayerLogoButton.h"
#include "ui_core/displays/TooltipDisplayPanel.h"
#include "ui_core/displays/ValueDisplay.h"
#include "ui_panels/ControlPanelStyle.h"
#include "ui_panels/HorizontalStrip.h"

/** The styles with which the editor dresses its control bar, rebuilt here from the current tokens so the
    gallery shows the widgets as the plug-in window does. */
namespace gallery
{
ui_core::IconButton::Style accentIconButtonStyle();
ui_core::MultiLayerLogoButton::Style logoStyle();
ui_core::TooltipDisplayPanel::Style tooltipStyle();
ui_core::DisplayStyle displayStyle (bool forScaleDisplay);
ui_panels::HorizontalStrip::Style stripStyle();
ui_panels::ControlPanelStyle controlPanelStyle (bool forScalePanel);
} // namespace gallery
