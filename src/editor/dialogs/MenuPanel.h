#pragma once

#include "ui_core/widgets/PopupMenuStyle.h"
#include "ui_core/widgets/TextButton.h"

#include <functional>
#include <memory>
#include <vector>

/** A small menu of text items drawn in the look of the window's popup menus; the logo menu is one.

    Choosing an item first runs `onClose`, then the item's action. The click is still being handled by
    the item at that point, so `onClose` must not delete the panel at once: it should take it out of
    its owner with removeAndDeleteLater (DeferredDeletion.h), which removes it from the window at once
    and deletes it after the click. The action is copied out of the panel before either runs, so it
    may use everything but the panel.
*/
class MenuPanel : public juce::Component
{
public:
    struct Item
    {
        juce::String componentName;
        juce::String text;
        std::function<void()> action;
    };

    static constexpr int width = 170, itemHeight = 28;

    MenuPanel (const ui_core::PopupMenuStyle& style, std::vector<Item> items);

    std::function<void()> onClose;

    int getNumItems() const noexcept { return (int) items.size(); }
    ui_core::TextButton& getItem (int index) { return *items[(size_t) index]; }

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    void choose (const std::function<void()>& action);

    const juce::Colour fillColour, outlineColour;
    const float cornerRadius;
    std::vector<std::unique_ptr<ui_core::TextButton>> items;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuPanel)
};

/** The style of a menu item: text and highlight colours, font and padding of the menu style, no outline,
    a transparent fill that turns fully opaque while hovered or pressed. */
ui_core::TextButton::Style makeMenuItemStyle (const ui_core::PopupMenuStyle& menu);

/** What the logo menu's items do; `close` is the panel's onClose. */
struct LogoMenuActions
{
    std::function<void()> close;
    std::function<void()> setArtistName;
    std::function<void()> customizeColors;
    std::function<void()> checkForUpdates;
};

/** The logo menu ("Set Artist Name...", "Customize Colors...", "Check for Updates..."), styled from the
    current design tokens. */
std::unique_ptr<MenuPanel> createLogoMenu (LogoMenuActions actions);
