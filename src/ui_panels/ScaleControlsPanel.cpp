/*
 * Lays out the scale panel: two labels over two equal square knobs, centred as one block inside
 * the padding. The knobs cover -36 to 36 in 0.1 steps. setStyle restyles the children from the
 * tokens and reruns the layout.
 */
#include "ui_panels/ScaleControlsPanel.h"

#include "ui_panels/PanelKnob.h"

namespace ui_panels
{
ScaleControlsPanel::ScaleControlsPanel()
{
    style.columnGap = 16;

    setUpPanelKnob (xKnob, -36.0, 36.0, 0.1,
                    "Scale X - Visualization gain for sidechain input.\n"
                    "Higher values make smaller signals more visible.");
    setUpPanelKnob (yKnob, -36.0, 36.0, 0.1,
                    "Scale Y - Visualization gain for main input.\n"
                    "Higher values make smaller signals more visible.");
    xLabel.setStyle (ui_core::makeLabelStyle());
    yLabel.setStyle (ui_core::makeLabelStyle());

    for (auto* child : std::initializer_list<juce::Component*>{&xLabel, &yLabel, &xKnob, &yKnob})
        addAndMakeVisible (child);

    setSize (180, 100);
}

void ScaleControlsPanel::setStyle (const ControlPanelStyle& newStyle)
{
    style = newStyle;
    restylePanelKnob (xKnob);
    restylePanelKnob (yKnob);
    xLabel.setStyle (ui_core::makeLabelStyle());
    yLabel.setStyle (ui_core::makeLabelStyle());
    resized();
    repaint();
}

void ScaleControlsPanel::paint (juce::Graphics& g)
{
    paintControlPanel (g, getLocalBounds().toFloat(), style);
}

void ScaleControlsPanel::resized()
{
    const int p = style.padding, g = style.columnGap, lg = style.labelGap;
    const int lh = xLabel.getIdealHeight();
    const int innerW = juce::jmax (0, getWidth() - 2 * p);
    const int innerH = juce::jmax (0, getHeight() - 2 * p);
    // The knob side is the smaller of the height left after the label and half the width left
    // after the gap, but never below 40. Example: 180 x 100 with padding 12, gap 16, labelGap 4
    // and a 14 px label gives innerW 156 and innerH 76. That yields min(76 - 4 - 14, (156 - 16) /
    // 2) = 58.
    const int k = juce::jmax (40, juce::jmin (innerH - lg - lh, (innerW - g) / 2));
    const int blockTop = p + (innerH - k - lg - lh) / 2;

    // Each label is half a gap wider than its knob and starts a quarter gap to the left of it, so
    // it sits centred over its knob.
    const int labelX = (innerW - 2 * k - g) / 2 + p - g / 4;
    xLabel.setBounds (labelX, blockTop, k + g / 2, lh);
    yLabel.setBounds (labelX + g + k, blockTop, k + g / 2, lh);

    const int knobX = p + (innerW - 2 * k - g) / 2;
    xKnob.setBounds (knobX, blockTop + lh + lg, k, k);
    yKnob.setBounds (knobX + k + g, blockTop + lh + lg, k, k);
}
} // namespace ui_panels
