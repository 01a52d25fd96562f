/*
 * Tests for the logo menu built by createLogoMenu and for the item style derived from a popup-menu
 * style. MenuHost plays the owning window: showMenu builds the panel from four callbacks, one that
 * closes it and three item actions, and each action logs whether the host's menu pointer is
 * already null. The tests check the panel's size and item layout, the style mapping field by
 * field, that an item click closes the menu before the action runs with deletion deferred until
 * messages settle, and a few painted pixels.
 */
#include "DialogTestSupport.h"
#include "ThemeFixture.h"
#include "UserInput.h"

#include "editor/dialogs/DeferredDeletion.h"
#include "editor/dialogs/MenuPanel.h"
#include "ui_core/tokens/DesignTokens.h"

namespace
{
/** A window that owns its logo menu as the plug-in window does, closing it before an item acts. */
class MenuHost : public juce::Component
{
public:
    MenuHost() { setSize (300, 200); }

    void showMenu()
    {
        // The first callback closes the menu and the other three are the item actions in item
        // order, so item 0 logs "artist", item 1 "theme" and item 2 "update".
        menu = createLogoMenu ({[this] { closeMenu(); }, [this] { act ("artist"); },
                                [this] { act ("theme"); }, [this] { act ("update"); }});
        // Keeps the bottom edge at y = 100 whatever the height: with the 84-pixel menu checked
        // below, the top left lands at (10, 16).
        menu->setTopLeftPosition (10, 100 - menu->getHeight());
        addAndMakeVisible (*menu);
    }

    // The click test expects no children right after the click but a live panel until settle, so
    // removal is immediate while deletion waits.
    void closeMenu() { removeAndDeleteLater (menu); }

    void act (const juce::String& what)
    {
        // An item that acted before the close callback ran would find the menu still set and log
        // "while open".
        log.add (what + (menu == nullptr ? " after close" : " while open"));
    }

    std::unique_ptr<MenuPanel> menu;
    juce::StringArray log;
};

class LogoMenuTest : public DefaultTheme
{
};
} // namespace

TEST_F (LogoMenuTest, HasThreeNamedItemsInTheMenuLook)
{
    MenuHost host;
    host.showMenu();
    auto& menu = *host.menu;

    EXPECT_EQ (menu.getWidth(), 170);
    // 84 is three items of 28 pixels each, with no extra padding around them.
    EXPECT_EQ (menu.getHeight(), 84);
    ASSERT_EQ (menu.getNumItems(), 3);

    const auto itemStyle = makeMenuItemStyle (ui_core::makeMenuStyle());
    const std::pair<const char*, const char*> expected[] = {
        {"logoMenuArtist", "Set Artist Name..."},
        {"logoMenuTheme", "Customize Colors..."},
        {"logoMenuUpdate", "Check for Updates..."},
    };

    for (int i = 0; i < 3; ++i)
    {
        auto& item = menu.getItem (i);
        EXPECT_EQ (item.getName(), expected[i].first);
        EXPECT_EQ (item.getText(), expected[i].second);
        // Items stack edge to edge at y = 28 * i, so the third spans 56 to 84 and ends exactly at
        // the menu's bottom.
        EXPECT_EQ (item.getBounds(), juce::Rectangle<int> (0, 28 * i, 170, 28));
        EXPECT_EQ (item.getStyle(), itemStyle);
    }
}

TEST (MenuItemStyle, TakesTheMenuColoursWithOpaqueHighlights)
{
    ui_core::PopupMenuStyle menu;
    menu.font = juce::Font (17.0f);
    menu.textColour = juce::Colours::red;
    menu.highlightedTextColour = juce::Colours::green;
    menu.pressedTextColour = juce::Colours::blue;
    menu.disabledTextColour = juce::Colours::yellow;
    // These colours carry partial alpha, yet the item style keeps them unchanged and sets separate
    // opacity values instead.
    menu.highlightedBackgroundColour = juce::Colours::cyan.withAlpha (0.6f);
    menu.pressedBackgroundColour = juce::Colours::magenta.withAlpha (0.8f);
    menu.paddingX = 16;
    menu.paddingY = 8;

    const auto style = makeMenuItemStyle (menu);

    EXPECT_EQ (style.font, menu.font);
    EXPECT_EQ (style.justification, juce::Justification::centredLeft);
    EXPECT_EQ (style.textColour, juce::Colours::red);
    EXPECT_EQ (style.textHoverColour, juce::Colours::green);
    EXPECT_EQ (style.textDownColour, juce::Colours::blue);
    EXPECT_EQ (style.textDisabledColour, juce::Colours::yellow);
    EXPECT_EQ (style.backgroundHoverColour, menu.highlightedBackgroundColour);
    EXPECT_EQ (style.backgroundDownColour, menu.pressedBackgroundColour);
    // Items draw no background at rest, so the menu's own background shows through; hover and
    // press draw at full opacity.
    EXPECT_EQ (style.backgroundAlpha, 0.0f);
    EXPECT_EQ (style.backgroundHoverAlpha, 1.0f);
    EXPECT_EQ (style.backgroundDownAlpha, 1.0f);
    EXPECT_TRUE (style.outlineColour.isTransparent() && style.outlineHoverColour.isTransparent() &&
                 style.outlineDownColour.isTransparent());
    EXPECT_EQ (style.cornerRadius, 0.0f);
    EXPECT_EQ (style.paddingX, 16);
    EXPECT_EQ (style.paddingY, 8);
}

TEST_F (LogoMenuTest, AnItemClosesTheMenuBeforeItActs)
{
    // Each item gets a fresh host and window, so every click starts from an open menu.
    for (const auto& [index, action] : {std::pair (0, "artist"), {1, "theme"}, {2, "update"}})
    {
        MenuHost host;
        user_input::TestWindow window (host);
        host.showMenu();
        // The unique_ptr is emptied by the close, so only this pointer can still observe when the
        // panel is actually destroyed.
        juce::Component::SafePointer<juce::Component> panel (host.menu.get());

        user_input::clickCentre (host.menu->getItem (index));

        EXPECT_EQ (host.log, juce::StringArray (juce::String (action) + " after close"));
        EXPECT_EQ (host.getNumChildComponents(), 0);
        user_input::settle();
        EXPECT_EQ (panel, nullptr) << "deleted once the click was handled";
    }
}

TEST_F (LogoMenuTest, PaintsTheMenuBackgroundAndOutline)
{
    MenuHost host;
    host.showMenu();
    const auto image = user_input::render (*host.menu);
    const auto menu = ui_core::makeMenuStyle();

    // (85, 0) is the middle of the 170-wide top edge, where the outline is drawn.
    EXPECT_EQ (image.getPixelAt (85, 0), menu.outlineColour);
    // (4, 42) lies inside the outline at half the 84-pixel height, within the middle item, whose
    // transparent rest background lets the menu's background through.
    EXPECT_EQ (image.getPixelAt (4, 42), menu.backgroundColour);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "rounded corner";
}
