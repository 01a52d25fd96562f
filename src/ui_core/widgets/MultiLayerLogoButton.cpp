/*
 * A button drawn from stacked vector layers. Each slot keeps its black source artwork plus a
 * normal and a hover copy, and rebuildLayers remakes the copies after setLayer or a style change.
 * layoutLayers gives every copy the same scale-and-centre transform and runs again on resize.
 * paintButton draws one set of copies in slot order, over an optional hover fill. A slot whose
 * colour for a state is fully transparent gets no copy, so it draws nothing in that state.
 */
#include "ui_core/widgets/MultiLayerLogoButton.h"

#include "ui_core/widgets/IconRecolouring.h"

namespace ui_core
{
namespace
{
    constexpr float artworkUnits = 6.35f; // side of the layer artwork's coordinate space
}

MultiLayerLogoButton::MultiLayerLogoButton (const juce::String& name)
    : juce::Button (name)
{
    setWantsKeyboardFocus (false);
}

MultiLayerLogoButton::~MultiLayerLogoButton() = default;

void MultiLayerLogoButton::setLayer (size_t slot, std::unique_ptr<juce::Drawable> artwork)
{
    // A slot outside 0..5 is ignored. Existing copies stay as they are until rebuildLayers runs.
    if (slot < layerCount)
        layers[slot].artwork = std::move (artwork);
}

void MultiLayerLogoButton::setStyle (const Style& newStyle)
{
    if (newStyle == style)
        return;

    style = newStyle;
    rebuildLayers();
}

void MultiLayerLogoButton::rebuildLayers()
{
    for (size_t i = 0; i < layerCount; ++i)
    {
        auto& layer = layers[i];
        // A missing artwork or a transparent colour gives null; layoutLayers and paintButton skip
        // null copies.
        layer.normal = recolouredCopy (layer.artwork.get(), style.layerColours[i]);
        layer.hover = recolouredCopy (layer.artwork.get(), style.layerHoverColours[i]);
    }

    layoutLayers();
    repaint();
}

void MultiLayerLogoButton::resized()
{
    layoutLayers();
}

void MultiLayerLogoButton::layoutLayers()
{
    const auto offset = [this] (int extent)
    {
        // Centres the logo inside the padded area. With extent 40, padding 3 and logo 30: (40-6)/2
        // + 3 - 15 = 5, so the logo spans 5..35. jmax keeps the padded extent from going negative.
        return (float) juce::jmax (0, extent - 2 * style.padding) / 2.0f + (float) style.padding -
               (float) style.logoSize / 2.0f;
    };

    // Scales the artwork's 6.35-unit space to the logo size first, then moves it by the centring
    // offset.
    const auto transform = juce::AffineTransform::scale ((float) style.logoSize / artworkUnits)
                               .translated (offset (getWidth()), offset (getHeight()));

    for (auto& layer : layers)
        for (auto* copy : {layer.normal.get(), layer.hover.get()})
            if (copy != nullptr)
                copy->setDrawableTransform (transform);
}

void MultiLayerLogoButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // down counts as hovered, which is why a pressed logo looks like a hovered one.
    const auto hovered = highlighted || down;

    if (hovered && style.hoverFillAlpha > 0.0f)
    {
        g.setColour (style.hoverFillColour.withAlpha (style.hoverFillAlpha));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), style.cornerRadius);
    }

    for (const auto& layer : layers)
        if (auto* copy = hovered ? layer.hover.get() : layer.normal.get())
            copy->draw (g, 1.0f);
}
} // namespace ui_core
