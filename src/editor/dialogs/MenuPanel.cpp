/*
 * Builds a vertical stack of text buttons, one for each Item, and sizes the panel to fit them.
 * Each button's click goes through choose. paint fills the rounded background behind the items,
 * and paintOverChildren outlines it above them. createLogoMenu fills in three fixed items and the
 * close action from LogoMenuActions.
 */
#include "editor/dialogs/MenuPanel.h"

MenuPanel::MenuPanel (const ui_core::PopupMenuStyle& style, std::vector<Item> itemsToShow)
    : fillColour (style.backgroundColour)
    , outlineColour (style.outlineColour)
    , cornerRadius (style.cornerRadius)
{
    const auto itemStyle = makeMenuItemStyle (style);
    // Items stack from the top, so three items make the panel 84 px high; an empty list leaves it
    // 0 high.
    int y = 0;

    for (auto& item : itemsToShow)
    {
        auto& button = *items.emplace_back (std::make_unique<ui_core::TextButton> (item.componentName));
        button.setText (item.text);
        button.setStyle (itemStyle);
        button.setBounds (0, y, width, itemHeight);
        // itemsToShow is taken by value, so each action can be moved into its button's handler.
        button.onClick = [this, action = std::move (item.action)] { choose (action); };
        addAndMakeVisible (button);
        y += itemHeight;
    }

    setSize (width, y);
}

void MenuPanel::choose (const std::function<void()>& action)
{
    // Copies: closing may delete this panel, and the button whose handler holds `action`.
    const auto chosen = action;
    const auto close = onClose;

    // onClose runs first, so that whatever the action shows appears after the panel has been
    // closed.
    if (close != nullptr)
        close();

    if (chosen != nullptr)
        chosen();
}

void MenuPanel::paint (juce::Graphics& g)
{
    g.setColour (fillColour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerRadius);
}

void MenuPanel::paintOverChildren (juce::Graphics& g)
{
    // Over the items, so that a highlighted item, which spans the whole width, does not hide it.
    constexpr float outlineWidth = 1.0f;
    g.setColour (outlineColour);
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (outlineWidth / 2.0f), cornerRadius,
                            outlineWidth);
}

ui_core::TextButton::Style makeMenuItemStyle (const ui_core::PopupMenuStyle& menu)
{
    ui_core::TextButton::Style style;
    style.font = menu.font;
    style.justification = juce::Justification::centredLeft;
    style.upperCase = false;
    style.textColour = menu.textColour;
    style.textHoverColour = menu.highlightedTextColour;
    style.textDownColour = menu.pressedTextColour;
    style.textDisabledColour = menu.disabledTextColour;
    // Transparent at rest and when toggled. The alphas below make the highlight fully opaque only
    // while the item is hovered or pressed.
    style.backgroundColour = juce::Colours::transparentBlack;
    style.backgroundToggledColour = juce::Colours::transparentBlack;
    style.backgroundHoverColour = menu.highlightedBackgroundColour;
    style.backgroundDownColour = menu.pressedBackgroundColour;
    style.backgroundAlpha = 0.0f;
    style.backgroundHoverAlpha = 1.0f;
    style.backgroundDownAlpha = 1.0f;
    style.outlineColour = juce::Colours::transparentBlack;
    style.outlineHoverColour = juce::Colours::transparentBlack;
    style.outlineDownColour = juce::Colours::transparentBlack;
    // Square corners let a highlighted item fill its full rectangle, edge to edge.
    style.cornerRadius = 0.0f;
    style.paddingX = menu.paddingX;
    style.paddingY = menu.paddingY;
    return style;
}

std::unique_ptr<MenuPanel> createLogoMenu (LogoMenuActions actions)
{
    auto menu = std::make_unique<MenuPanel> (
        ui_core::makeMenuStyle(),
        std::vector<MenuPanel::Item>{
            {"logoMenuArtist", "Set Artist Name...", std::move (actions.setArtistName)},
            {"logoMenuTheme", "Customize Colors...", std::move (actions.customizeColors)},
            {"logoMenuUpdate", "Check for Updates...", std::move (actions.checkForUpdates)}});
    // Moved into onClose rather than given to any item; choose runs it before each item's action.
    menu->onClose = std::move (actions.close);
    return menu;
}
