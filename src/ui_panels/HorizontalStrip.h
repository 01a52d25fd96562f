#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_panels
{
/** The painted bar behind the editor's control bar; the controls themselves are the owner's. */
class HorizontalStrip : public juce::Component
{
public:
    struct Style
    {
        juce::Colour fillColour{0xff555555};
        float fillAlpha = 1.0f;
        juce::Colour outlineColour{juce::Colours::grey};
        float outlineAlpha = 0.0f;
        float outlineThickness = 1.0f;
        float cornerRadius = 0.0f;
        float shadowAlpha = 0.0f;
        int shadowOffsetY = 0;
        int shadowRadius = 0;
        // Layout hints for the owner; the bar's drawing uses only the fields above.
        int itemGap = 0;
        int paddingX = 0;
        int paddingY = 0;
        juce::Colour separatorColour{juce::Colours::white};
        float separatorAlpha = 0.0f;
        float separatorThickness = 1.0f;
        float separatorInset = 0.0f;

        bool operator== (const Style&) const = default;
    };

    HorizontalStrip();

    /** An equal style is ignored; otherwise it is copied and the strip repainted. */
    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    void paint (juce::Graphics& g) override;

private:
    Style style;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalStrip)
};
} // namespace ui_panels
