/*
 * Declares a display for one integer parameter that listens to the tree under the given ID and
 * keeps the value in an atomic, so it can be read from any thread.
 */
#pragma once

#include "ui_core/displays/ValueDisplay.h"

namespace ui_core
{
/** Shows the smoothing amount. */
class SmoothingDisplay : public ValueDisplay
{
public:
    SmoothingDisplay (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);
    ~SmoothingDisplay() override;

    int getValue() const noexcept { return value.load(); }

    void parameterChanged (const juce::String& parameterID, float newValue) override;

protected:
    void paintRows (juce::Graphics& g, const Rows& rows, juce::Colour captionColour,
                    juce::Colour valueColour) override;

private:
    juce::AudioProcessorValueTreeState& state;
    const juce::String id;
    // Kept when the parameter ID is not found in the tree.
    std::atomic<int> value{1};
};
} // namespace ui_core
