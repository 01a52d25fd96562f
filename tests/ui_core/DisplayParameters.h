/*
 * Builds the layout the display tests share: two float scales over -36 to 36 in 0.1 steps, with
 * defaults 0 and 3, and an integer smoothing from 1 to 1024 with default 8; the IDs are the
 * strings the tests pass to ScaleDisplay.
 */
#pragma once

#include "ParameterHost.h"

namespace widget_test
{
/** The scale and smoothing parameters the value displays follow, with their ranges and defaults. */
inline juce::AudioProcessorValueTreeState::ParameterLayout displayParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout l;
    l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{"scaleX", 1}, "Scale X",
                                                        juce::NormalisableRange<float> (-36.0f, 36.0f, 0.1f),
                                                        0.0f));
    l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{"scaleY", 1}, "Scale Y",
                                                        juce::NormalisableRange<float> (-36.0f, 36.0f, 0.1f),
                                                        3.0f));
    l.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID{"smoothing", 1}, "Smoothing", 1, 1024,
                                                      8));
    return l;
}
} // namespace widget_test
