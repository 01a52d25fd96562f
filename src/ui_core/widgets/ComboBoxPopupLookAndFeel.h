#pragma once

#include "ui_core/widgets/PopupMenuStyle.h"

namespace ui_core
{
/** Colours and font of popup menus taken from a PopupMenuStyle; everything else is drawn as
    LookAndFeel_V4 draws it. Menus shown with it must be closed before it is destroyed.
*/
class ComboBoxPopupLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ComboBoxPopupLookAndFeel();

    /** An equal style is ignored; otherwise the menu colours are set from it. */
    void setStyle (const PopupMenuStyle& newStyle);
    const PopupMenuStyle& getStyle() const noexcept { return style; }

    juce::Font getPopupMenuFont() override;

private:
    void applyColours();

    PopupMenuStyle style;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBoxPopupLookAndFeel)
};
} // namespace ui_core
