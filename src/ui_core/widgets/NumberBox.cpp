/*
 * A Slider subclass that keeps Slider's value, range and notifications but draws and handles the
 * mouse itself. A press anchors a drag; once vertical travel passes a threshold, a drag gesture
 * starts and travel is mapped onto a proportion of the range. A press and release without
 * movement, or a double-click, opens an inline editor wrapped in a HostedTextField.
 * finishTextEditing can commit the typed value as one gesture, then destroys the field before the
 * editor. paint chooses fill and outline by state: editing wins over dragging, and dragging wins
 * over hovering.
 */
#include "ui_core/widgets/NumberBox.h"

#include "ui_core/tokens/DesignTokens.h"
#include "ui_core/widgets/InlineValueEditor.h"
#include "ui_core/tokens/Typography.h"

#include <cmath>

namespace ui_core
{
namespace
{
    constexpr int dragThreshold = 3; // pixels before a press becomes a drag

    int decimalsFor (double value)
    {
        const auto magnitude = std::abs (value);

        if (magnitude > 0.0 && magnitude < 1.0)
            return juce::jlimit (1, 9, 1 - (int) std::floor (std::log10 (magnitude)));

        return 1;
    }
} // namespace

NumberBox::NumberBox (const juce::String& captionText)
    : caption (captionText)
    , suffix (style.suffix)
{
    setSliderStyle (juce::Slider::LinearVertical);
    // Slider's own text box is switched off, because paint draws the value itself.
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRange (0.0, 1024.0, 1.0);
    // Sets the start value without notifying any listener.
    setValue (0.0, juce::dontSendNotification);
    setSize (80, 40);
}

NumberBox::~NumberBox() = default;

void NumberBox::setStyle (const Style& newStyle)
{
    if (newStyle == style)
        return;

    style = newStyle;
    suffix = style.suffix;
    // Lays out an open editor again with the new padding.
    resized();
    repaint();
}

juce::String NumberBox::getValueText() const
{
    const auto value = getValue();

    // A whole-number interval shows a rounded integer. Otherwise decimalsFor chooses the
    // precision, so 0.25 shows as "0.25" plus the suffix.
    if (hasWholeNumberInterval (*this))
        return juce::String (juce::roundToInt (value)) + suffix;

    return juce::String (value, decimalsFor (value)) + suffix;
}

juce::Rectangle<int> NumberBox::innerArea() const
{
    return getLocalBounds().reduced (style.paddingX, style.paddingY);
}

void NumberBox::paint (juce::Graphics& g)
{
    const auto enabled = isEnabled();
    const auto textAlpha = enabled ? 1.0f : 0.4f;

    auto fill = style.fillColour.withAlpha (style.fillAlpha);
    auto outline = style.outlineColour.withAlpha (style.outlineAlpha);

    if (enabled)
    {
        if (editing)
        {
            fill = style.editFillColour.withAlpha (style.editFillAlpha);
            outline = style.editOutlineColour.withAlpha (style.editOutlineAlpha);
        }
        else if (dragging || hovering)
        {
            fill = dragging ? style.dragFillColour.withAlpha (style.dragFillAlpha)
                            : style.hoverFillColour.withAlpha (style.hoverFillAlpha);
            outline = style.activeOutlineColour.withAlpha (style.activeOutlineAlpha);
        }
    }

    const auto bounds = getLocalBounds().toFloat();

    // A zero-alpha fill or outline is skipped entirely.
    if (fill.getFloatAlpha() > 0.0f)
    {
        g.setColour (fill);
        g.fillRoundedRectangle (bounds, style.cornerRadius);
    }

    if (outline.getFloatAlpha() > 0.0f)
    {
        g.setColour (outline);
        g.drawRoundedRectangle (bounds, style.cornerRadius, style.outlineThickness);
    }

    // While editing, only the box is drawn and the editor shows the text.
    if (editing)
        return;

    const auto inner = innerArea();
    const auto innerH = inner.getHeight();
    const auto captionH = juce::jmin (innerH, (innerH - style.captionGap) / 2);
    const juce::Justification justification (style.justification);

    if (caption.isNotEmpty())
    {
        g.setFont (style.captionFont);
        g.setColour (style.captionColour.withMultipliedAlpha (textAlpha));
        g.drawFittedText (caption.toUpperCase(), inner.withHeight (captionH), justification, 1);
    }

    g.setFont (style.valueFont);
    g.setColour (style.valueColour.withMultipliedAlpha (textAlpha));
    // The value sits below the caption and the gap, and drawFittedText keeps it to one line.
    g.drawFittedText (getValueText(), inner.withTrimmedTop (captionH + style.captionGap), justification, 1);
}

void NumberBox::resized()
{
    juce::Slider::resized();

    if (editor != nullptr && editor->getParentComponent() == this) // not while it floats
        editor->setBounds (innerArea());
}

void NumberBox::valueChanged()
{
    // paint reads the value directly, so any change needs a repaint.
    repaint();
}

void NumberBox::mouseEnter (const juce::MouseEvent&)
{
    hovering = true;
    repaint();
}

void NumberBox::mouseExit (const juce::MouseEvent&)
{
    hovering = false;
    repaint();
}

void NumberBox::anchorDrag (int y, bool shiftHeld)
{
    // Travel and Shift changes are measured from this point and value.
    dragStartY = y;
    dragStartValue = getValue();
    dragShiftHeld = shiftHeld;
}

void NumberBox::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled() || editing)
        return;

    anchorDrag (e.getPosition().y, e.mods.isShiftDown());
    dragging = false;
    movedSincePress = false;
    repaint();
}

void NumberBox::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || editing)
        return;

    // Sticky for the whole press, so any movement, even one that comes back, cancels
    // click-to-edit.
    movedSincePress = movedSincePress || e.getDistanceFromDragStart() > 0;

    // Toggling Shift mid-drag re-anchors at the current point and value, so the change in
    // sensitivity does not make the value jump.
    if (dragging && e.mods.isShiftDown() != dragShiftHeld)
        anchorDrag (e.getPosition().y, e.mods.isShiftDown());

    const auto travel = dragStartY - e.getPosition().y; // upward is positive

    if (! dragging)
    {
        // Travel under 3 pixels changes nothing.
        if (std::abs (travel) < dragThreshold)
            return;

        dragging = true;
        // Lives until mouseUp resets it.
        dragGesture =
            std::make_unique<ScopedDragNotification> (*this); // the host sees the drag as one gesture
        repaint();
    }

    // A larger sensitivity needs more travel per step. 4 means 400 pixels for the full range, and
    // 4000 with Shift.
    const auto sensitivity = style.dragSensitivity * (e.mods.isShiftDown() ? 10.0f : 1.0f);
    auto value = dragStartValue;

    // An empty range leaves the value at its start.
    if (getMaximum() > getMinimum())
    {
        // For example, range 0..1024 with start 512 (proportion 0.5), 100 pixels up and
        // sensitivity 4: 0.5 + 0.25 gives 0.75, which maps to 768 on a linear skew.
        const auto proportion =
            valueToProportionOfLength (dragStartValue) + travel / ((double) sensitivity * 100.0);
        value = proportionOfLengthToValue (juce::jlimit (0.0, 1.0, proportion));
    }

    value = juce::jlimit (getMinimum(), getMaximum(), value);

    if (const auto interval = getInterval(); interval > 0.0)
        value = std::round (value / interval) * interval;

    setValue (value, juce::sendNotificationSync);
}

void NumberBox::mouseUp (const juce::MouseEvent& e)
{
    // Reset before the early return, so a gesture started by a drag always ends when the button is
    // released.
    dragGesture.reset();

    if (! isEnabled() || editing)
        return;

    // Opens the editor only if the press never moved.
    if (! dragging && ! movedSincePress && e.getDistanceFromDragStart() == 0)
        startTextEditing();

    dragging = false;
    repaint();
}

void NumberBox::mouseDoubleClick (const juce::MouseEvent&)
{
    if (isEnabled() && ! editing)
        startTextEditing();
}

void NumberBox::startTextEditing()
{
    if (editing)
        return;

    editing = true;

    const auto negativeAllowed = getMinimum() < 0.0;
    const auto wholeNumbers = hasWholeNumberInterval (*this);

    editor = makeInlineValueEditor (style.valueFont, style.editTextColour, style.editTextColour);
    // Length limit: 5 characters, one more for a minus sign when negatives are allowed, and two
    // more for fractions. A whole-number range of -100..100 allows 6 characters.
    editor->setInputRestrictions (5 + (negativeAllowed ? 1 : 0) + (wholeNumbers ? 0 : 2),
                                  negativeAllowed ? "0123456789.-" : "0123456789.");
    editor->setText (
        wholeNumbers ? juce::String (juce::roundToInt (getValue())) : juce::String (getValue(), 2), false);
    hostedEditor = std::make_unique<HostedTextField> (*editor);
    // Return, Escape and the user leaving the field all end in finishTextEditing.
    routeInlineValueEditorKeys (*editor, *hostedEditor, [this] (bool commit) { finishTextEditing (commit); });
    editor->setBounds (innerArea());
    addAndMakeVisible (*editor);
    editor->grabKeyboardFocus();
    editor->selectAll();
    hostedEditor->watch();
    repaint();
}

void NumberBox::finishTextEditing (bool commit)
{
    // A finish after the edit has already ended does nothing.
    if (! editing || editor == nullptr)
        return;

    if (commit)
    {
        // Wraps the single setValue so the host records one change.
        const ScopedDragNotification gesture (*this); // one automation change for the host
        setValue (valueFromTypedText (*this, editor->getText()), juce::sendNotificationSync);
    }

    // The hosted field refers to the editor, so it is destroyed first.
    hostedEditor.reset();
    editor.reset();
    editing = false;
    repaint();
}

NumberBox::Style makeNumberBoxStyle()
{
    const auto& p = palette();

    NumberBox::Style s;
    s.valueFont = monoFont (15.0f);
    s.captionFont = interFont (1, 11.0f);
    s.captionFont.setExtraKerningFactor (0.1f);
    s.justification = juce::Justification::centred;
    s.captionColour = p.textMuted;
    s.valueColour = p.highlight;
    s.editTextColour = p.accentText;
    s.captionGap = 2;
    s.fillColour = juce::Colours::transparentBlack;
    s.fillAlpha = 0.0f;
    s.hoverFillColour = p.surfaceRaised;
    s.hoverFillAlpha = 0.3f;
    s.dragFillColour = p.surfaceRaised;
    s.dragFillAlpha = 0.5f;
    s.editFillColour = p.surface;
    s.editFillAlpha = 0.8f;
    s.outlineColour = juce::Colours::transparentBlack;
    s.outlineAlpha = 0.0f;
    s.activeOutlineColour = p.divider;
    s.activeOutlineAlpha = 0.6f;
    s.editOutlineColour = p.highlight;
    s.editOutlineAlpha = 0.8f;
    s.outlineThickness = 1.0f;
    s.cornerRadius = 4.0f;
    s.paddingX = spacing()[4];
    s.paddingY = spacing()[4];
    s.dragSensitivity = 4.0f;
    // Clears the default " samples" suffix, so boxes with this style show bare numbers.
    s.suffix = {};
    return s;
}
} // namespace ui_core
