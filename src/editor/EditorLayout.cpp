#include "editor/PluginProcessorEditor.h"

namespace
{
constexpr int fullBarHeight = 68;
constexpr int rowHeight = 50;
constexpr int transportButtonSize = 43;
constexpr int warningWidth = 400;
constexpr int panelHeight = 100;

/** Places the panel directly on top of its display, as wide as the display. */
void placeAbove (juce::Component& panel, const juce::Component& display)
{
    panel.setBounds (display.getX(), display.getY() - panelHeight, display.getWidth(), panelHeight);
}
} // namespace

void PluginProcessorEditor::resized()
{
    const int W = getWidth();
    const int H = getHeight();

    const int barH = juce::jmin (H, fullBarHeight);
    const int barY = H - barH;

    if (barStrip != nullptr)
        barStrip->setBounds (0, barY, W, barH);

    const int logoW = logoButton != nullptr ? juce::jmin (W, fullBarHeight) : 0;

    if (logoButton != nullptr)
        logoButton->setBounds (0, barY, logoW, barH);

    // The tooltip line runs under the transport buttons, between the logo and the bar's right end.
    const int rowH = juce::jmin (barH, rowHeight);
    const int rest = barH - rowH;
    const int gap = juce::jmin (rest, 4);

    if (tooltipLine != nullptr)
        tooltipLine->setBounds (logoW + 4, barY + rowH,
                                juce::jmax (W - logoW - juce::jmin (W - logoW, fullBarHeight) - 8, 0),
                                juce::jmax (rest - gap, 0));

    const int transportX = logoW + 24;
    const int transportY = barY + (rowH - transportButtonSize) / 2;
    int offset = 0;

    for (auto* button : {playButton.get(), freezeButton.get(), saveButton.get()})
    {
        if (button != nullptr)
            button->setBounds (transportX + offset, transportY, transportButtonSize, transportButtonSize);

        offset += transportButtonSize + 4;
    }

    // The right group is packed from the right edge, leaving out what is hidden.
    int x = W - 8;
    const std::pair<juce::Component*, bool> rightGroup[] = {
        {smoothingDisplay.get(), false}, {captureLengthBox.get(), true}, {timeWindowBox.get(), true},
        {modeBox.get(), true},           {algorithmBox.get(), true},     {yLagBox.get(), false},
        {xLagBox.get(), false},          {scaleDisplay.get(), false}};

    for (const auto& [component, onlyWhenVisible] : rightGroup)
    {
        if (component == nullptr || (onlyWhenVisible && ! component->isVisible()))
            continue;

        x -= component->getWidth();
        component->setBounds (x, barY, component->getWidth(), rowHeight);
    }

    if (plot != nullptr)
        plot->setBounds (0, 0, W, barY);

    // Centred over the plot, not over the whole window.
    if (sidechainWarning != nullptr && sidechainWarning->isVisible())
    {
        const int h = sidechainWarning->getIdealHeight();
        sidechainWarning->setBounds (W / 2 - warningWidth / 2, barY / 2 - h / 2, warningWidth, h);
    }

    // The logo menu opens upwards from the logo.
    if (logoMenu != nullptr && logoButton != nullptr)
        logoMenu->setTopLeftPosition (logoButton->getX(), logoButton->getY() - logoMenu->getHeight());

    // The colour customisation and the update dialog cover the whole window.
    if (themeHost != nullptr)
        themeHost->windowResized();

    if (updateCheck != nullptr)
        updateCheck->windowResized();

    if (scalePanel != nullptr && scaleDisplay != nullptr && scalePanel->isVisible())
        placeAbove (*scalePanel, *scaleDisplay);

    if (smoothingPanel != nullptr && smoothingDisplay != nullptr && smoothingPanel->isVisible())
        placeAbove (*smoothingPanel, *smoothingDisplay);
}
