#pragma once

#include "ui_core/displays/ValueDisplay.h"

namespace ui_core
{
/** Shows the visualisation gains "X" and "Y" in dB. */
class ScaleDisplay : public ValueDisplay
{
public:
    ScaleDisplay (juce::AudioProcessorValueTreeState& state, const juce::String& xParameterID,
                  const juce::String& yParameterID);
    ~ScaleDisplay() override;

    float getXValue() const noexcept { return xValue.load(); }
    float getYValue() const noexcept { return yValue.load(); }

    /** A gain as the display shows it, e.g. "-6.0 dB". */
    static juce::String formatGain (float decibels);

    void parameterChanged (const juce::String& parameterID, float newValue) override;

protected:
    void paintRows (juce::Graphics& g, const Rows& rows, juce::Colour captionColour,
                    juce::Colour valueColour) override;

private:
    juce::AudioProcessorValueTreeState& state;
    const juce::String xID, yID;
    std::atomic<float> xValue{1.0f}, yValue{1.0f};
};

} // namespace ui_core
