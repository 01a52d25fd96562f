/*
 * Shows two parameters side by side as X and Y gains in dB. Their values are seeded from the
 * parameter tree, then updated by the listener for both IDs and kept in atomics, because listener
 * calls and painting may happen on different threads. Each update calls valueStored.
 */
#include "ui_core/displays/ScaleDisplay.h"

namespace ui_core
{
ScaleDisplay::ScaleDisplay (juce::AudioProcessorValueTreeState& s, const juce::String& xParameterID,
                            const juce::String& yParameterID)
    : state (s)
    , xID (xParameterID)
    , yID (yParameterID)
{
    // A parameter missing from the tree leaves its initial value of 1.0.
    if (auto* raw = state.getRawParameterValue (xID))
        xValue = raw->load();
    if (auto* raw = state.getRawParameterValue (yID))
        yValue = raw->load();

    state.addParameterListener (xID, this);
    state.addParameterListener (yID, this);
    setSize (120, 40);
}

ScaleDisplay::~ScaleDisplay()
{
    state.removeParameterListener (xID, this);
    state.removeParameterListener (yID, this);
}

juce::String ScaleDisplay::formatGain (float decibels)
{
    return juce::String (decibels, 1) + " dB";
}

void ScaleDisplay::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Changes to any other parameter are ignored and do not call valueStored.
    if (parameterID == xID)
        xValue = newValue;
    else if (parameterID == yID)
        yValue = newValue;
    else
        return;

    valueStored();
}

void ScaleDisplay::paintRows (juce::Graphics& g, const Rows& rows, juce::Colour captionColour,
                              juce::Colour valueColour)
{
    // The left column takes half the width rounded down and the right column takes the rest, so
    // 121 pixels split into 60 and 61.
    const auto leftWidth = rows.caption.getWidth() / 2;
    const auto& look = getStyle();

    const auto drawColumn = [&] (const juce::String& caption, float value, int x, int width)
    {
        g.setFont (look.captionFont);
        g.setColour (captionColour);
        drawRowText (g, caption.toUpperCase(), rows.caption.withX (x).withWidth (width));
        g.setFont (look.valueFont);
        g.setColour (valueColour);
        drawRowText (g, formatGain (value), rows.value.withX (x).withWidth (width));
    };

    drawColumn ("X", xValue.load(), rows.caption.getX(), leftWidth);
    drawColumn ("Y", yValue.load(), rows.caption.getX() + leftWidth, rows.caption.getWidth() - leftWidth);
}
} // namespace ui_core
