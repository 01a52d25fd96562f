#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
/** A fixed strip that shows the tooltip of whatever control is under the mouse, in place of floating
    tooltip windows. Text too long for the strip waits about two seconds, scrolls left until its end is
    visible, waits again and starts over.
*/
class TooltipDisplayPanel : public juce::Component, private juce::Timer
{
public:
    struct Style
    {
        juce::Colour backgroundColour{0xff1a1a1a};
        juce::Colour textColour{0xff888888};
        juce::Font font{14.0f};
        int paddingX = 16;
        float cornerRadius = 0.0f;
        juce::Colour outlineColour = juce::Colours::transparentBlack;
        float outlineThickness = 0.0f;
        float backgroundOpacity = 1.0f;
    };

    TooltipDisplayPanel();
    ~TooltipDisplayPanel() override;

    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    /** The component tree searched for the control under the mouse (not owned). */
    void setWatchedComponent (juce::Component* component);

    const juce::String& getCurrentText() const noexcept { return currentText; }
    float getScrollOffset() const noexcept { return scrollOffset; }
    bool isScrolling() const noexcept { return scrolling; }
    int getTickInterval() const noexcept { return getTimerInterval(); }

    /** One step of the lookup and scroll cycle; the timer calls it every 100 ms, or 33 ms while scrolling. */
    void tick();

    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override { tick(); }
    juce::String tooltipUnderMouse() const;
    float textWidth() const;
    float availableWidth() const;

    Style style;
    juce::Component::SafePointer<juce::Component> watchedComponent;
    juce::String currentText;
    float scrollOffset = 0.0f;
    int holdTicks = 0;
    bool scrolling = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipDisplayPanel)
};
} // namespace ui_core
