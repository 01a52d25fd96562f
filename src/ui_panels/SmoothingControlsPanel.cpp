/*
 * Lays out the smoothing panel with a single square knob centred in the padded area. The knob
 * covers 1 to 1024 in whole steps. setStyle restyles the knob from the tokens and reruns the
 * layout.
 */
#include "ui_panels/SmoothingControlsPanel.h"

#include "ui_panels/PanelKnob.h"

namespace ui_panels
{
SmoothingControlsPanel::SmoothingControlsPanel()
{
    style.columnGap = 4;

    setUpPanelKnob (knob, 1.0, 1024.0, 1.0,
                    "Smoothing - Transfer function smoothing window size.\n"
                    "Higher values produce smoother curves.");
    addAndMakeVisible (knob);
    setSize (90, 100);
}

void SmoothingControlsPanel::setStyle (const ControlPanelStyle& newStyle)
{
    style = newStyle;
    restylePanelKnob (knob);
    resized();
    repaint();
}

void SmoothingControlsPanel::paint (juce::Graphics& g)
{
    paintControlPanel (g, getLocalBounds().toFloat(), style);
}

void SmoothingControlsPanel::resized()
{
    const int p = style.padding;
    const int innerW = juce::jmax (0, getWidth() - 2 * p);
    const int innerH = juce::jmax (0, getHeight() - 2 * p);
    // The knob side is the smaller inner dimension, but at least 40. Example: 90 x 100 with
    // padding 12 gives min(66, 76) = 66.
    const int k = juce::jmax (40, juce::jmin (innerW, innerH));
    knob.setBounds (p + (innerW - k) / 2, p + (innerH - k) / 2, k, k);
}
} // namespace ui_panels
