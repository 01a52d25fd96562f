#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_panels
{
/** The look of the knob panels that pop up above their value displays. */
struct ControlPanelStyle
{
    juce::Colour fillColour{0xff555555};
    float fillAlpha = 0.95f;
    juce::Colour outlineColour{juce::Colours::grey};
    float outlineAlpha = 0.5f;
    float outlineThickness = 1.0f;
    float cornerRadius = 8.0f;
    float shadowAlpha = 0.3f;
    int shadowOffsetY = -2;
    int shadowRadius = 8;
    int padding = 12;
    int columnGap = 16;
    int labelGap = 4; ///< Only the scale panel has labels.

    bool operator== (const ControlPanelStyle&) const = default;
};

/** The panel outline: top corners rounded, bottom corners square, so that a panel standing on its
    value display forms one outline with it. */
juce::Path makeControlPanelShape (juce::Rectangle<float> bounds, float cornerRadius);

/** Shadow, fill and outline of a control panel of the given size. */
void paintControlPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const ControlPanelStyle& style);

/** A soft black shadow of the shape, drawn before the shape itself. */
void drawPanelShadow (juce::Graphics& g, const juce::Path& shape, float alpha, int radius, int offsetY);
} // namespace ui_panels
