/*
 * Shows one integer parameter under a "Smoothing" caption: seeded from the tree, updated by the
 * parameter listener, which then calls valueStored, and drawn in the value row.
 */
#include "ui_core/displays/SmoothingDisplay.h"

namespace ui_core
{
SmoothingDisplay::SmoothingDisplay (juce::AudioProcessorValueTreeState& s, const juce::String& parameterID)
    : state (s)
    , id (parameterID)
{
    if (auto* raw = state.getRawParameterValue (id))
        value = (int) raw->load();

    state.addParameterListener (id, this);
    setSize (72, 40);
}

SmoothingDisplay::~SmoothingDisplay()
{
    state.removeParameterListener (id, this);
}

void SmoothingDisplay::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID != id)
        return;

    // Truncated in the same way as at construction, so the two paths always agree.
    value = (int) newValue;
    valueStored();
}

void SmoothingDisplay::paintRows (juce::Graphics& g, const Rows& rows, juce::Colour captionColour,
                                  juce::Colour valueColour)
{
    g.setFont (getStyle().captionFont);
    g.setColour (captionColour);
    drawRowText (g, juce::String ("Smoothing").toUpperCase(), rows.caption);
    g.setFont (getStyle().valueFont);
    g.setColour (valueColour);
    drawRowText (g, juce::String (value.load()), rows.value);
}
} // namespace ui_core
