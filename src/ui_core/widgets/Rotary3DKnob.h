#pragma once

#include "ui_core/widgets/SliderTextEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
/** A rotary knob with a shaded body, a value arc and a pointer; double-click types a value in.

    The static body (track, disc, shading and rim light) is rendered once per size, display scale and
    style into two images, normal and hovered, so a value change only draws an image, an arc and the
    pointer. Value, range, dragging, wheel, keys and attachments are juce::Slider's.
*/
class Rotary3DKnob : public juce::Slider
{
public:
    /** Angles are screen angles: 0 points right and they grow clockwise. */
    struct Style
    {
        juce::Colour trackColour = juce::Colours::transparentBlack;    // transparent: a dark grey track
        juce::Colour valueArcColour = juce::Colours::transparentBlack; // transparent: the pointer colour
        float trackThickness = 3.0f;
        float startAngle = 0.75f * juce::MathConstants<float>::pi;
        float endAngle = 2.25f * juce::MathConstants<float>::pi;
        float pointerWidth = 2.0f;
        bool showFocusRing = false;
        juce::Colour bodyColour = juce::Colours::transparentBlack;
        juce::Colour pointerColour = juce::Colours::transparentBlack;

        bool operator== (const Style&) const = default;
    };

    Rotary3DKnob();
    ~Rotary3DKnob() override;

    /** Takes over a style that differs from the current one; the body is rendered again at the next paint. */
    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    SliderTextEntry& getTextEntry() noexcept { return textEntry; }

    /** The display scale at which the body images were last rendered (0 before the first paint). */
    float getBodyImageScale() const noexcept { return bodyScale; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void focusOfChildComponentChanged (FocusChangeType cause) override;

private:
    struct Geometry;

    Geometry geometry() const;
    void renderBodyImagesIfNeeded (float scale);
    void renderBody (juce::Image& image, float scale, float highlightAlpha) const;
    void drawPointer (juce::Graphics& g, const Geometry& geo) const;
    void drawFocusRing (juce::Graphics& g, const Geometry& geo) const;

    Style style;
    SliderTextEntry textEntry{*this};
    bool hovering = false, dragging = false;
    juce::Image normalBody, hoverBody;
    float bodyScale = 0.0f;
    bool bodyCacheValid = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Rotary3DKnob)
};

/** The knob's style from the current design tokens. */
Rotary3DKnob::Style makeKnobStyle();

/** The style of a knob's text entry from the current design tokens. */
SliderTextEntry::Style makeKnobEntryStyle();
} // namespace ui_core
