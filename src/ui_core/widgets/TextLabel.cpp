/*
 * Draws a line of text in a padded area of the label. setText and setStyle store their input and
 * repaint only when it differs. resized and setStyle recompute the textArea that paint draws into.
 * The focus and enablement callbacks repaint so that the focus ring and the disabled text colour
 * follow the current state. makeLabelStyle builds the caption style from the palette and the Inter
 * font tokens.
 */
#include "ui_core/widgets/TextLabel.h"

#include "ui_core/tokens/DesignTokens.h"
#include "ui_core/tokens/Typography.h"

#include <cmath>

namespace ui_core
{
TextLabel::TextLabel (const juce::String& initialText)
    : text (initialText)
{
    // Clicks pass through to whatever lies beneath the label. The label also does not ask for
    // keyboard focus, so its focus ring reacts mainly to focus held by a child component.
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
}

void TextLabel::setText (const juce::String& newText)
{
    if (newText == text)
        return;

    text = newText;
    repaint();
}

void TextLabel::setStyle (const Style& newStyle)
{
    if (newStyle == style)
        return;

    style = newStyle;
    updateTextArea();
    repaint();
}

int TextLabel::getIdealHeight() const
{
    // Example: paddingY 4 and a 14 px font need 2 * 4 + 14 = 22 px, which beats a minimumHeight of
    // 14. The ceil rounds a fractional font height up, so the text is never cut by a pixel.
    const auto needed = 2.0f * (float) style.paddingY + style.font.getHeight();
    return (int) std::ceil (juce::jmax ((float) style.minimumHeight, needed));
}

void TextLabel::resized()
{
    updateTextArea();
}

void TextLabel::updateTextArea()
{
    textArea = getLocalBounds().reduced (style.paddingX, style.paddingY);
    // The width and height are held at zero or above, so padding larger than the label leaves an
    // empty area rather than a negative one.
    textArea.setSize (juce::jmax (0, textArea.getWidth()), juce::jmax (0, textArea.getHeight()));
}

void TextLabel::paint (juce::Graphics& g)
{
    if (! style.backgroundColour.isTransparent())
        g.fillAll (style.backgroundColour);

    if (style.showFocusRing && hasKeyboardFocus (true))
    {
        const auto t = style.focusRingThickness;
        g.setColour (style.focusRingColour);
        // Expanding by half the thickness puts the ring's inner half inside the label bounds and
        // its outer half beyond the edge.
        g.drawRect (getLocalBounds().toFloat().expanded (t / 2.0f), t);
    }

    g.setColour (isEnabled() ? style.textColour : style.disabledTextColour);
    g.setFont (style.font);
    // This allows at most one line and no horizontal squeezing (minimum scale 1.0), so text too
    // long for textArea is shortened rather than compressed.
    g.drawFittedText (style.upperCase ? text.toUpperCase() : text, textArea,
                      juce::Justification (style.justification), 1, 1.0f);
}

void TextLabel::repaintFocusRing()
{
    // When no ring is shown, a focus change alters nothing on screen, so no repaint is made.
    if (style.showFocusRing)
        repaint();
}

void TextLabel::focusGained (FocusChangeType)
{
    repaintFocusRing();
}
void TextLabel::focusLost (FocusChangeType)
{
    repaintFocusRing();
}
void TextLabel::focusOfChildComponentChanged (FocusChangeType)
{
    repaintFocusRing();
}

void TextLabel::enablementChanged()
{
    repaint(); // disabled text has its own colour; JUCE does not repaint by itself
}

TextLabel::Style makeLabelStyle()
{
    const auto& p = palette();

    TextLabel::Style s;
    s.font = interFont (1, 11.0f);
    s.font.setExtraKerningFactor (0.1f);
    s.justification = juce::Justification::centred;
    s.upperCase = true;
    s.textColour = p.textMuted;
    s.disabledTextColour = p.border;
    s.minimumHeight = 14;
    return s;
}
} // namespace ui_core
