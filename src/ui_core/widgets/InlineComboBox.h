#pragma once

#include "ui_core/widgets/ComboBoxPopupLookAndFeel.h"
#include "ui_core/widgets/PopupMenuStyle.h"

#include <functional>
#include <vector>

namespace ui_core
{
/** A compact selector: a small caption over the selected item's text. A click opens a popup menu
    of the items; choosing one reports it through onChange, even when it was already selected.
*/
class InlineComboBox : public juce::Component, public juce::SettableTooltipClient
{
public:
    struct Style
    {
        juce::Font valueFont{14.0f};
        juce::Font captionFont{14.0f};
        int justification = juce::Justification::centred;
        juce::Colour captionColour{juce::Colours::grey};
        juce::Colour valueColour{juce::Colours::white};
        int captionGap = 2;
        juce::Colour hoverFillColour{juce::Colours::transparentBlack};
        float hoverFillAlpha = 0.05f;
        juce::Colour hoverOutlineColour{juce::Colours::lightgrey};
        float hoverOutlineAlpha = 0.8f;
        float outlineThickness = 1.0f;
        float cornerRadius = 4.0f;
        int paddingX = 6;
        int paddingY = 6;
        PopupMenuStyle popup;

        bool operator== (const Style&) const = default;
    };

    explicit InlineComboBox (const juce::String& caption);
    ~InlineComboBox() override;

    void addItem (const juce::String& text, int id);

    /** Selects without calling onChange; an id that matches no item shows an empty value. */
    void setSelectedId (int id);
    int getSelectedId() const noexcept { return selectedId; }

    /** An equal style is ignored; otherwise it is copied, handed to the popup look and repainted. */
    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    /** Opens the item menu below the box without waiting for the choice. */
    void showPopupMenu();

    /** The id of the chosen popup item. */
    std::function<void (int id)> onChange;

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void enablementChanged() override;

private:
    struct Item
    {
        juce::String text;
        int id = 0;
    };

    void choose (int id);
    juce::String selectedText() const;

    juce::String caption;
    std::vector<Item> items;
    int selectedId = -1;
    bool hovering = false;
    bool popupOpen = false;
    Style style;
    ComboBoxPopupLookAndFeel popupLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineComboBox)
};

/** The style of the editor's combo boxes, from the current design tokens. */
InlineComboBox::Style makeComboStyle();
} // namespace ui_core
