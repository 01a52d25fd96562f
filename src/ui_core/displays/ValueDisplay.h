#pragma once

#include "ui_core/widgets/PolledAsyncUpdater.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

namespace ui_core
{
/** The look shared by the scale and smoothing displays. */
struct DisplayStyle
{
    juce::Font valueFont{14.0f};
    juce::Font captionFont{14.0f};
    juce::Colour captionColour = juce::Colours::grey;
    juce::Colour valueColour = juce::Colours::white;
    juce::Colour fillColour = juce::Colours::transparentBlack;
    float fillAlpha = 0.0f;
    juce::Colour hoverFillColour{0xff555555};
    float hoverFillAlpha = 0.3f;
    juce::Colour pressedFillColour = juce::Colours::grey;
    float pressedFillAlpha = 0.4f;
    juce::Colour outlineColour = juce::Colours::lightgrey;
    float outlineAlpha = 0.5f;
    float outlineThickness = 1.0f;
    float cornerRadius = 4.0f;
    int paddingX = 10, paddingY = 6;

    bool operator== (const DisplayStyle&) const = default;
};

/** A display of parameter values that doubles as a hover target: while the mouse rests on it, or on the
    control panel it reveals, it is active and asks its owner to show that panel.

    Derived displays supply the parameter handling and draw their caption and value rows. Parameter
    changes may arrive on any thread, the audio thread too; they are stored and repainted on the message
    thread.
*/
class ValueDisplay : public juce::Component,
                     public juce::SettableTooltipClient,
                     public juce::AudioProcessorValueTreeState::Listener,
                     private juce::Timer,
                     private PolledAsyncUpdater
{
public:
    ~ValueDisplay() override;

    /** Takes over a style that differs from the current one. */
    void setStyle (const DisplayStyle& newStyle);
    const DisplayStyle& getStyle() const noexcept { return style; }

    bool isActive() const noexcept { return active; }

    /** Re-evaluates whether the display is active; the timer does this every 100 ms once hovered. */
    void checkActivation();

    /** The outline of the display: square top corners, rounded bottom corners. */
    static juce::Path shape (float width, float height, float cornerRadius);

    std::function<void()> onActivate, onDeactivate;
    std::function<bool()> isPopupHovered, isPopupBusy;

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void enablementChanged() override;

protected:
    struct Rows
    {
        juce::Rectangle<int> caption, value; // full inner width
    };

    ValueDisplay();

    /** Draws caption and value text into the rows, with the given text colours. */
    virtual void paintRows (juce::Graphics& g, const Rows& rows, juce::Colour captionColour,
                            juce::Colour valueColour) = 0;

    /** Stores a new value and repaints, from any thread. */
    void valueStored();

    static void drawRowText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area);

private:
    void startHovering();
    void timerCallback() override { checkActivation(); }
    void handleAsyncUpdate() override { repaint(); }

    DisplayStyle style;
    bool active = false, hovering = false, pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueDisplay)
};

} // namespace ui_core
