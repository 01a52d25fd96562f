/*
 * Turns SVG text into drawables and makes tinted copies of them. recolouredCopy clones an icon and
 * swaps its black for one colour, so the source icon can be recoloured again later.
 */
#include "ui_core/widgets/IconRecolouring.h"

namespace ui_core
{
std::unique_ptr<juce::Drawable> parseSvgIcon (const juce::String& svgText)
{
    if (const auto svg = juce::parseXML (svgText); svg != nullptr && svg->hasTagName ("svg"))
        return juce::Drawable::createFromSVG (*svg);

    return nullptr;
}

std::unique_ptr<juce::Drawable> recolouredCopy (const juce::Drawable* icon, juce::Colour colour)
{
    if (icon == nullptr || colour.isTransparent())
        return nullptr;

    auto copy = icon->createCopy();
    // Only pure black is swapped, so artwork drawn in any other colour keeps that colour in the
    // copy.
    copy->replaceColour (juce::Colours::black, colour);
    return copy;
}
} // namespace ui_core
