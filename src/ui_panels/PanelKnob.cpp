/*
 * Prepares the knobs of the control panels. A knob gets its range, no text box and its tooltip,
 * then the current token styles. restylePanelKnob reapplies those styles after a theme change.
 */
#include "ui_panels/PanelKnob.h"

namespace ui_panels
{
void setUpPanelKnob (ui_core::Rotary3DKnob& knob, double minimum, double maximum, double interval,
                     const juce::String& tooltip)
{
    knob.setRange (minimum, maximum, interval);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setTooltip (tooltip);
    restylePanelKnob (knob);
}

void restylePanelKnob (ui_core::Rotary3DKnob& knob)
{
    knob.setStyle (ui_core::makeKnobStyle());
    knob.getTextEntry().setStyle (ui_core::makeKnobEntryStyle());
}
} // namespace ui_panels
