#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
/** Parses SVG text into a drawable; nullptr when the text is not an SVG document. */
std::unique_ptr<juce::Drawable> parseSvgIcon (const juce::String& svgText);

/** A copy of an icon drawn in black, with black replaced by the given colour. A fully transparent
    colour or a missing icon gives no copy. */
std::unique_ptr<juce::Drawable> recolouredCopy (const juce::Drawable* icon, juce::Colour colour);
} // namespace ui_core
