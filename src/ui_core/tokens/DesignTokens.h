#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace ui_core
{
/** The named colours of the interface, all opaque. */
struct Palette
{
    juce::Colour surface;        // edit background of number boxes, editor panels
    juce::Colour background;     // dialog and panel backgrounds
    juce::Colour surfaceRaised;  // hover and drag fill of number boxes
    juce::Colour control;        // knob body
    juce::Colour overlay;        // text-entry backdrop, popup panels
    juce::Colour backgroundDeep; // deepest background layer
    juce::Colour accent;         // knob highlights, entry text, toggled button text
    juce::Colour text;           // primary text
    juce::Colour accentText;     // pressed button text, text while editing a number
    juce::Colour textMuted;      // captions, knob track, labels
    juce::Colour border;         // disabled text, borders
    juce::Colour outline;        // button outline on hover
    juce::Colour divider;        // active outlines, separators
    juce::Colour outlineStrong;  // button outline while pressed
    juce::Colour accentPressed;  // pressed or focused accents
    juce::Colour highlight;      // value arc and pointer of knobs, values of number boxes
    juce::Colour caret;          // text caret of entries
    juce::Colour iconNormal;
    juce::Colour iconHover; // also icons toggled on
    juce::Colour iconPressed;
    juce::Colour iconDisabled;
};

/** Alpha factors shared by several widgets. */
struct Opacities
{
    std::array<float, 3> menuLevels{0.4f, 0.6f, 0.8f}; // popup-menu entry alphas
    float buttonBackground = 0.4f;
    float buttonBackgroundHover = 0.6f;
    float buttonBackgroundDown = 0.6f;
    float buttonToggled = 0.4f;
    float buttonToggledHover = 0.6f;
    float buttonToggledDown = 0.6f;
    float knobTrack = 0.2f;
};

/** Colours and metrics of one text or icon button variant. */
struct ButtonVariant
{
    juce::Colour background, backgroundHover, backgroundDown;
    juce::Colour text, textHover, textDown;
    float backgroundAlpha = 0.0f, backgroundHoverAlpha = 0.0f, backgroundDownAlpha = 0.0f;
    float toggledAlpha = 0.0f, toggledHoverAlpha = 0.0f, toggledDownAlpha = 0.0f;
    float cornerRadius = 0.0f;
    int paddingX = 0, paddingY = 0;
    int preferredHeight = 0, preferredWidth = 0;
};

struct ButtonVariants
{
    ButtonVariant primary;
    ButtonVariant secondary;
};

struct IconButtonTokens
{
    juce::Colour icon;         // primaryTone(6)
    juce::Colour iconMuted;    // neutralTone(8)
    juce::Colour iconAccent;   // primaryTone(7), the accent icon colour
    juce::Colour iconDisabled; // neutralTone(4)
    juce::Colour iconPressed;  // neutralTone(1)
    juce::Colour iconToggled;  // primaryTone(6)
    int smallIconSize = 0;     // 14
    int iconSize = 0;          // 24
    int buttonSize = 0;        // 26
    int padding = 0;           // 6
    float cornerRadius = 0.0f; // 8
};

/** Colours of text fields and similar inputs. */
struct InputTokens
{
    juce::Colour fieldBackground;
    juce::Colour fieldText;
    juce::Colour fieldTextSecondary;
    juce::Colour fieldOutline;
    juce::Colour fieldFocusOutline;
    juce::Colour selection;
    juce::Colour fieldShadow;
};

/** Corner radii in pixels, indexed by step 0..7. */
struct Radii
{
    std::array<float, 8> steps{};
    float operator[] (size_t step) const { return steps[step]; }
};

/** Spacing steps in pixels, indexed by entry 0..8. */
struct Spacing
{
    std::array<int, 9> entries{};
    int operator[] (size_t entry) const { return entries[entry]; }
};

/** Line widths in pixels, indexed by entry 0..4. */
struct Strokes
{
    std::array<float, 5> entries{};
    float operator[] (size_t entry) const { return entries[entry]; }
};

/** The process-wide token sets, computed from the current theme on first use and again on the first use
    after every theme change. The references stay valid for the life of the process; callers copy what
    they need into their style records. Message thread only.
*/
const Palette& palette();
const Opacities& opacities();
const ButtonVariants& buttonVariants();
const IconButtonTokens& iconButtonTokens();
const InputTokens& inputTokens();
const Radii& radii();
const Spacing& spacing();
const Strokes& strokes();
} // namespace ui_core
