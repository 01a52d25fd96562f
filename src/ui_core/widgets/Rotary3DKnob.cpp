/*
 * Draws a juce::Slider as a shaded rotary knob and hands double-clicks to an inline text entry.
 * paint first calls renderBodyImagesIfNeeded, which renders the static track, disc, shading and
 * rim into a normal and a hover image at the physical pixel scale; resized and setStyle clear
 * bodyCacheValid to force this again. Everything that moves with the value (value arc, pointer,
 * hover tint, focus ring, entry backdrop) is drawn live on top from a fresh geometry(). The mouse
 * and focus overrides keep the hovering and dragging flags and repaint, then let Slider do the
 * value handling.
 */
#include "ui_core/widgets/Rotary3DKnob.h"

#include "ui_core/tokens/DesignTokens.h"
#include "ui_core/tokens/Typography.h"

#include <cmath>

namespace ui_core
{
namespace
{
    // Added to the Style's screen angles (0 at 3 o'clock) to get JUCE arc angles (0 at 12
    // o'clock); the default 0.75π..2.25π becomes 1.25π..2.75π, a 270 degree sweep through the top.
    constexpr float halfPi = juce::MathConstants<float>::halfPi;

    juce::Colour whiteAlpha (float alpha)
    {
        return juce::Colours::white.withAlpha (alpha);
    }
    juce::Colour whiteAlphaByte (int alpha)
    {
        return juce::Colours::white.withAlpha ((juce::uint8) alpha);
    }
    juce::Colour blackAlphaByte (int alpha)
    {
        return juce::Colours::black.withAlpha ((juce::uint8) alpha);
    }

    // Arc of the given radius from one JUCE angle to the other, started as its own sub-path so it
    // can be stroked alone.
    juce::Path arc (float cx, float cy, float radius, float from, float to)
    {
        juce::Path p;
        p.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
        return p;
    }
} // namespace

// One frame's layout in logical pixels, rebuilt by geometry() from the size, style and value
// whenever it is needed rather than stored.
struct Rotary3DKnob::Geometry
{
    float width, height, size;
    bool small;
    float cx, cy;
    float radius; // body radius
    float trackRadius;
    juce::Rectangle<float> body;
    float startAngle, endAngle, valueAngle; // JUCE convention: 0 at 12 o'clock
};

Rotary3DKnob::Rotary3DKnob()
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setWantsKeyboardFocus (true);
}

Rotary3DKnob::~Rotary3DKnob() = default;

void Rotary3DKnob::setStyle (const Style& newStyle)
{
    if (newStyle == style)
        return;

    style = newStyle;
    bodyCacheValid = false;
    repaint();
}

Rotary3DKnob::Geometry Rotary3DKnob::geometry() const
{
    Geometry geo{};
    geo.width = (float) getWidth();
    geo.height = (float) getHeight();
    geo.size = juce::jmin (geo.width, geo.height);
    // Knobs of 60 px or less get a thinner rim and a wider pointer factor.
    geo.small = geo.size <= 60.0f;
    geo.cx = geo.width / 2.0f;
    geo.cy = geo.height / 2.0f;
    // Example: a 100 x 80 knob has size 80, body radius 0.72 * 40 = 28.8 and, with the default 3
    // px track, trackRadius 40 - 1.5 = 38.5, so the track's outer edge meets the shorter side.
    geo.radius = 0.72f * geo.size / 2.0f;
    geo.trackRadius = geo.size / 2.0f - style.trackThickness / 2.0f;
    geo.body = {geo.cx - geo.radius, geo.cy - geo.radius, 2.0f * geo.radius, 2.0f * geo.radius};

    const auto min = getMinimum(), max = getMaximum();
    // An empty or inverted range gives proportion 0, which puts the pointer at the start angle.
    // Example: range 0..10, value 2.5 gives 0.25 and, with the default angles, valueAngle 1.25π +
    // 1.5π * 0.25 = 1.625π.
    const auto proportion =
        max > min ? (float) juce::jlimit (0.0, 1.0, (getValue() - min) / (max - min)) : 0.0f;
    geo.startAngle = style.startAngle + halfPi;
    geo.endAngle = style.endAngle + halfPi;
    geo.valueAngle = geo.startAngle + (geo.endAngle - geo.startAngle) * proportion;
    return geo;
}

void Rotary3DKnob::renderBodyImagesIfNeeded (float scale)
{
    // The images are sized in physical pixels: a 100 x 80 knob at scale 2 needs 200 x 160.
    const auto imageWidth = juce::roundToInt ((float) getWidth() * scale);
    const auto imageHeight = juce::roundToInt ((float) getHeight() * scale);
    const auto sizeMatches =
        normalBody.isValid() && normalBody.getWidth() == imageWidth && normalBody.getHeight() == imageHeight;

    // Reuse only when nothing invalidated the cache, the pixel size still matches and the scale
    // moved by less than 0.01.
    if (bodyCacheValid && sizeMatches && std::abs (scale - bodyScale) < 0.01f)
        return;

    // At least 1 x 1 so a zero-sized knob still gets valid images; the true argument clears them
    // to transparent.
    normalBody =
        juce::Image (juce::Image::ARGB, juce::jmax (1, imageWidth), juce::jmax (1, imageHeight), true);
    hoverBody =
        juce::Image (juce::Image::ARGB, juce::jmax (1, imageWidth), juce::jmax (1, imageHeight), true);
    // The two images differ only in the rim light's alpha, brighter for hover.
    renderBody (normalBody, scale, 0.12f);
    renderBody (hoverBody, scale, 0.20f);
    bodyScale = scale;
    bodyCacheValid = true;
}

void Rotary3DKnob::renderBody (juce::Image& image, float scale, float highlightAlpha) const
{
    // Geometry is in logical units; the scale transform below maps it onto the image's physical
    // pixels.
    const auto geo = geometry();
    const auto cx = geo.cx, cy = geo.cy, r = geo.radius;

    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    const juce::PathStrokeType trackStroke (style.trackThickness, juce::PathStrokeType::curved,
                                            juce::PathStrokeType::rounded);
    // A transparent track colour means the default dark grey.
    g.setColour (style.trackColour.isTransparent() ? juce::Colours::grey.darker (0.3f) : style.trackColour);
    g.strokePath (arc (cx, cy, geo.trackRadius, geo.startAngle, geo.endAngle), trackStroke);

    g.setColour (style.bodyColour);
    g.fillEllipse (geo.body);

    // A dark gradient rising from below and then a light one falling from above give the disc its
    // depth.
    g.setGradientFill (
        {blackAlphaByte (20), cx, cy + 0.6f * r, juce::Colours::transparentBlack, cx, cy - 0.3f * r, false});
    g.fillEllipse (geo.body);
    g.setGradientFill (
        {whiteAlphaByte (15), cx, cy - 0.7f * r, juce::Colours::transparentWhite, cx, cy + 0.2f * r, false});
    g.fillEllipse (geo.body);

    const auto rimWidth = geo.small ? 0.8f : 1.0f;
    juce::Path rim;
    // Inset by half the stroke width so the rim's stroke stays inside the body.
    rim.addEllipse (geo.body.reduced (rimWidth / 2.0f));
    g.setGradientFill ({whiteAlpha (highlightAlpha), cx - 0.5f * r, cy - 0.6f * r,
                        juce::Colours::transparentWhite, cx + 0.6f * r, cy + 0.5f * r, false});
    g.strokePath (
        rim, juce::PathStrokeType (rimWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void Rotary3DKnob::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    // Below 1 the images are still rendered at logical size.
    const auto scale = juce::jmax (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f);
    renderBodyImagesIfNeeded (scale);

    const auto& body = hovering || dragging ? hoverBody : normalBody;

    // At scale 1 the image is drawn as is; otherwise it is shrunk by 1 / scale so its extra pixels
    // cover the logical bounds.
    if (std::abs (scale - 1.0f) < 0.01f)
        g.drawImageAt (body, 0, 0);
    else
        g.drawImageTransformed (body, juce::AffineTransform::scale (1.0f / scale));

    // Recomputed here because the value, unlike the body, is never cached.
    const auto geo = geometry();

    // A transparent value arc colour means the pointer colour.
    g.setColour (style.valueArcColour.isTransparent() ? style.pointerColour : style.valueArcColour);
    g.strokePath (arc (geo.cx, geo.cy, geo.trackRadius, geo.startAngle, geo.valueAngle),
                  juce::PathStrokeType (style.trackThickness, juce::PathStrokeType::curved,
                                        juce::PathStrokeType::rounded));

    // A disabled knob shows its value arc but no pointer.
    if (isEnabled())
        drawPointer (g, geo);

    if (dragging || hovering)
    {
        g.setColour (whiteAlpha (dragging ? 0.06f : 0.04f));
        g.fillEllipse (geo.body);
    }

    if (style.showFocusRing && hasKeyboardFocus (true))
        drawFocusRing (g, geo);

    // A backdrop behind the inline field, 2 px larger than its bounds, so the knob does not show
    // through.
    if (auto* editor = textEntry.getEditor(); textEntry.isActive() && editor != nullptr)
    {
        g.setColour (textEntry.getStyle().backdropColour);
        g.fillRoundedRectangle (textEntry.getFieldBounds().toFloat().expanded (2.0f),
                                textEntry.getStyle().cornerRadius);
    }
}

void Rotary3DKnob::drawPointer (juce::Graphics& g, const Geometry& geo) const
{
    const auto r = geo.radius;
    const auto requested = (geo.small ? 1.5f : 2.0f) * style.pointerWidth;
    // Example: pointerWidth 2 on a large knob with r = 28.8 asks for 4, within the cap r / 2 =
    // 14.4, so 4; pointerWidth 1 on a small knob asks for 1.5 and is raised to 2.
    const auto width = requested < 2.0f ? 2.0f : juce::jmin (r / 2.0f, requested);

    juce::Path pointer;
    // An upright bar from 0.92 r to 0.30 r above the centre; rotating it by valueAngle about the
    // centre matches the arc, as both use 0 at 12 o'clock.
    pointer.addRoundedRectangle (geo.cx - width / 2.0f, geo.cy - 0.92f * r, width, 0.62f * r, width / 2.0f);
    pointer.applyTransform (juce::AffineTransform::rotation (geo.valueAngle, geo.cx, geo.cy));

    juce::Path disc;
    disc.addEllipse (geo.body);

    // The clip to the disc keeps the offset shadow and highlight from spilling past the body; the
    // saved state restores the clip when this returns.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (disc);

    g.setColour (blackAlphaByte (46));
    // Shadow nudged down-right, then the pointer, then a faint highlight nudged up-left.
    g.fillPath (pointer, juce::AffineTransform::translation (0.5f, 0.8f));
    g.setColour (style.pointerColour);
    g.fillPath (pointer);
    g.setColour (whiteAlphaByte (38));
    g.fillPath (pointer, juce::AffineTransform::translation (-0.3f, -0.5f));
}

void Rotary3DKnob::drawFocusRing (juce::Graphics& g, const Geometry& geo) const
{
    juce::Path ring;
    // The ring sits 3 px outside the body; 4 px dashes alternate with 4 px gaps.
    ring.addEllipse (geo.body.expanded (3.0f));

    const float dashes[] = {4.0f, 4.0f};
    juce::Path dashed;
    juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createDashedStroke (dashed, ring, dashes, 2);

    g.setColour (style.pointerColour.withAlpha ((juce::uint8) 153));
    g.strokePath (dashed,
                  juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void Rotary3DKnob::resized()
{
    juce::Slider::resized();
    // A new size needs new body images and moves the inline field with the knob.
    bodyCacheValid = false;
    textEntry.updateBounds();
}

void Rotary3DKnob::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    hovering = true;
    repaint();
}

void Rotary3DKnob::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    hovering = false;
    repaint();
}

void Rotary3DKnob::mouseDown (const juce::MouseEvent& e)
{
    // While a value is being typed, a click on the knob starts no drag.
    if (textEntry.isActive())
        return;

    dragging = true;
    juce::Slider::mouseDown (e);
    repaint();
}

void Rotary3DKnob::mouseUp (const juce::MouseEvent& e)
{
    dragging = false;
    juce::Slider::mouseUp (e);
    repaint();
}

// Slider's own double-click handling is not called; the click only opens the text entry.
void Rotary3DKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    textEntry.tryStart();
}

// The focus overrides repaint because paint shows the focus ring from hasKeyboardFocus (true).
void Rotary3DKnob::focusGained (FocusChangeType cause)
{
    juce::Slider::focusGained (cause);
    repaint();
}

void Rotary3DKnob::focusLost (FocusChangeType cause)
{
    juce::Slider::focusLost (cause);
    repaint();
}

void Rotary3DKnob::focusOfChildComponentChanged (FocusChangeType cause)
{
    juce::Slider::focusOfChildComponentChanged (cause);
    repaint();
}

// Only the colours come from tokens; thickness, angles, pointer width and the focus ring flag keep
// their Style defaults.
Rotary3DKnob::Style makeKnobStyle()
{
    const auto& p = palette();

    Rotary3DKnob::Style s;
    s.trackColour = p.textMuted.withAlpha (opacities().knobTrack);
    s.valueArcColour = p.highlight;
    s.bodyColour = p.control;
    s.pointerColour = p.highlight;
    return s;
}

SliderTextEntry::Style makeKnobEntryStyle()
{
    const auto& p = palette();

    SliderTextEntry::Style s;
    s.font = makeTextStyle (monoStyle).font;
    s.textColour = p.accent;
    s.caretColour = p.caret;
    // The backdrop is the overlay colour at alpha 217 of 255.
    s.backdropColour = p.overlay.withAlpha ((juce::uint8) 217);
    s.cornerRadius = radii()[3];
    return s;
}
} // namespace ui_core
