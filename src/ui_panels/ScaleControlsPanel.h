#pragma once

#include "ui_core/widgets/Rotary3DKnob.h"
#include "ui_core/widgets/TextLabel.h"
#include "ui_panels/ControlPanelStyle.h"

namespace ui_panels
{
/** The pop-up panel with the two visualisation gain knobs, "Scale X" and "Scale Y", in dB. */
class ScaleControlsPanel : public juce::Component
{
public:
    ScaleControlsPanel();

    /** Takes the style and gives knobs and labels fresh token styles. */
    void setStyle (const ControlPanelStyle& newStyle);
    const ControlPanelStyle& getStyle() const noexcept { return style; }

    ui_core::Rotary3DKnob& getXKnob() noexcept { return xKnob; }
    ui_core::Rotary3DKnob& getYKnob() noexcept { return yKnob; }
    ui_core::TextLabel& getXLabel() noexcept { return xLabel; }
    ui_core::TextLabel& getYLabel() noexcept { return yLabel; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    ControlPanelStyle style;
    ui_core::Rotary3DKnob xKnob, yKnob;
    ui_core::TextLabel xLabel{"Scale X"}, yLabel{"Scale Y"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScaleControlsPanel)
};
} // namespace ui_panels
