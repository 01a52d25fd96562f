/*
 * Turns the SVG files embedded as binary data into strings for the control bar's three icons and
 * the logo's six layers. Each accessor decodes its bytes as UTF-8 using the stored size, so the
 * data does not need to end in a null byte.
 */
#include "editor/EditorArtwork.h"

#include "QuenmarkBinaryData.h"

namespace editor_artwork
{
namespace
{
    juce::String text (const char* data, int size)
    {
        return juce::String::fromUTF8 (data, size);
    }
} // namespace

juce::String playIcon()
{
    return text (QuenmarkBinaryData::play_svg, QuenmarkBinaryData::play_svgSize);
}

juce::String pauseIcon()
{
    return text (QuenmarkBinaryData::pause_svg, QuenmarkBinaryData::pause_svgSize);
}

juce::String saveIcon()
{
    return text (QuenmarkBinaryData::save_svg, QuenmarkBinaryData::save_svgSize);
}

std::array<juce::String, 6> logoLayers()
{
    using namespace QuenmarkBinaryData;
    return {text (logo_layer1_svg, logo_layer1_svgSize), text (logo_layer2_svg, logo_layer2_svgSize),
            text (logo_layer3_svg, logo_layer3_svgSize), text (logo_layer4_svg, logo_layer4_svgSize),
            text (logo_layer5_svg, logo_layer5_svgSize), text (logo_layer6_svg, logo_layer6_svgSize)};
}
} // namespace editor_artwork
