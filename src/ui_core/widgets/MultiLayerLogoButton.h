#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace ui_core
{
/** The logo: up to six SVG layers drawn in order, each recoloured for the normal and the hovered state.

    The layer artwork lives in a 6.35 x 6.35 unit space and is scaled to the style's logo size. The
    button never takes keyboard focus; a pressed logo looks like a hovered one.
*/
class MultiLayerLogoButton : public juce::Button
{
public:
    static constexpr size_t layerCount = 6;

    struct Style
    {
        std::array<juce::Colour, layerCount> layerColours{};      // normal state, transparent by default
        std::array<juce::Colour, layerCount> layerHoverColours{}; // while hovered
        int logoSize = 30;                                        // side of the square logo area
        int padding = 3;                                          // inset of the logo area
        float cornerRadius = 8.0f;                                // corner of the hover fill
        juce::Colour hoverFillColour = juce::Colours::transparentBlack;
        float hoverFillAlpha = 0.0f;

        bool operator== (const Style&) const = default;
    };

    explicit MultiLayerLogoButton (const juce::String& name);
    ~MultiLayerLogoButton() override;

    /** Places a layer's artwork (drawn in black) in slot 0..5; call rebuildLayers() afterwards. */
    void setLayer (size_t slot, std::unique_ptr<juce::Drawable> artwork);

    /** Makes the recoloured copies of every occupied layer and lays them out. */
    void rebuildLayers();

    /** Takes over a style that differs from the current one and rebuilds the layers. */
    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    void resized() override;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    struct Layer
    {
        std::unique_ptr<juce::Drawable> artwork, normal, hover;
    };

    void layoutLayers();

    Style style;
    std::array<Layer, layerCount> layers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiLayerLogoButton)
};
} // namespace ui_core
