#pragma once

#include "ui_core/widgets/Rotary3DKnob.h"

namespace ui_panels
{
/** Range, text entry and tooltip of a knob on a control panel, styled from the current tokens. */
void setUpPanelKnob (ui_core::Rotary3DKnob& knob, double minimum, double maximum, double interval,
                     const juce::String& tooltip);

/** Gives the knob and its text entry the current token styles, so a theme change reaches them. */
void restylePanelKnob (ui_core::Rotary3DKnob& knob);
} // namespace ui_panels
