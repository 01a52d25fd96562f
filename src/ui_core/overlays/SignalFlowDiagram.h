#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
/** The little wiring sketch of the sidechain warning: test signal into the device under test into
    the probe, with the sidechain tapped from the test signal. It has a fixed width of 310 px,
    centred horizontally in the area, and is clipped to the area.
*/
void drawSignalFlowDiagram (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour boxColour,
                            juce::Colour lineColour, const juce::Font& font);
} // namespace ui_core
