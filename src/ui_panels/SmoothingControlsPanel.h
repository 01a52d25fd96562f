#pragma once

#include "ui_core/widgets/Rotary3DKnob.h"
#include "ui_panels/ControlPanelStyle.h"

namespace ui_panels
{
/** The pop-up panel with the smoothing knob (window size 1 to 1024). The style's labelGap is unused. */
class SmoothingControlsPanel : public juce::Component
{
public:
    SmoothingControlsPanel();

    /** Takes the style and gives the knob fresh token styles. */
    void setStyle (const ControlPanelStyle& newStyle);
    const ControlPanelStyle& getStyle() const noexcept { return style; }

    ui_core::Rotary3DKnob& getKnob() noexcept { return knob; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    ControlPanelStyle style;
    ui_core::Rotary3DKnob knob;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmoothingControlsPanel)
};
} // namespace ui_panels
