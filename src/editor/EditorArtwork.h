#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The SVG artwork of the control bar, embedded with the plug-in. Every shape is drawn in black, which
    the buttons replace with their state colours. */
namespace editor_artwork
{
/** A filled rounded triangle pointing right, on a 24-unit grid. */
juce::String playIcon();

/** Two filled rounded vertical bars, on a 24-unit grid. */
juce::String pauseIcon();

/** An outlined floppy disk (body with a clipped corner, shutter and hub), 1-unit strokes on a 24-unit grid.
 */
juce::String saveIcon();

/** The six logo layers, bottom first: badge, rim, screen, transfer curve, probe point and probe ring,
    drawn on a 24-unit canvas that spans the logo's 6.35-unit space. */
std::array<juce::String, 6> logoLayers();
} // namespace editor_artwork
