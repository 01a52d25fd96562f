#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
/** The three tone ramps from which every colour of the interface is derived.

    Each step is a (saturation multiplier, brightness) pair; the hue and the saturation scale come from
    the current theme at the time of the call. Steps beyond a ramp's end give its last tone.
*/
juce::Colour primaryTone (int step);   // steps 0..10, primary hue and saturation scale
juce::Colour secondaryTone (int step); // steps 0..10, secondary hue and saturation scale
juce::Colour neutralTone (int step);   // steps 0..9, faintly tinted with the primary hue
} // namespace ui_core
