/*
 * Paints a juce::Button as a rounded fill, one line of fitted text and a 1 px outline, each colour
 * picked from its Style by state. setText, setStyle and resized keep textArea in step with the
 * bounds and padding, so paintButton only reads it. Precedence differs per part: the fill ignores
 * hover and press when disabled and lets toggling win over press, the text puts disabled then
 * press before toggling, and the outline ignores the enabled state.
 */
#include "ui_core/widgets/TextButton.h"

#include "ui_core/tokens/DesignTokens.h"
#include "ui_core/tokens/Typography.h"

namespace ui_core
{
TextButton::TextButton (const juce::String& name)
    : juce::Button (name)
{
    setWantsKeyboardFocus (true);
}

void TextButton::setText (const juce::String& newText)
{
    if (newText == text)
        return;

    text = newText;
    updateTextArea();
    repaint();
}

void TextButton::setStyle (const Style& newStyle)
{
    if (newStyle == style)
        return;

    style = newStyle;
    updateTextArea();
    repaint();
}

void TextButton::resized()
{
    updateTextArea();
}

void TextButton::updateTextArea()
{
    textArea = getLocalBounds().reduced (style.paddingX, style.paddingY);
    // Padding larger than the button gives a negative size, clamped to 0: a 16 px tall button with
    // paddingY 10 would be -4 high.
    textArea.setSize (juce::jmax (0, textArea.getWidth()), juce::jmax (0, textArea.getHeight()));
}

juce::Colour TextButton::fillColour (bool highlighted, bool down) const
{
    if (isEnabled())
    {
        if (getToggleState())
            return style.backgroundToggledColour.withAlpha (down          ? style.toggledDownAlpha
                                                            : highlighted ? style.toggledHoverAlpha
                                                                          : style.toggledAlpha);
        if (down)
            return style.backgroundDownColour.withAlpha (style.backgroundDownAlpha);
        if (highlighted)
            return style.backgroundHoverColour.withAlpha (style.backgroundHoverAlpha);
    }

    // Reached when disabled, whatever the toggle state, and for the plain enabled state.
    return style.backgroundColour.withAlpha (style.backgroundAlpha);
}

juce::Colour TextButton::textColourFor (bool highlighted, bool down) const
{
    if (! isEnabled())
        return style.textDisabledColour;
    if (down)
        return style.textDownColour;
    // A transparent toggled text colour falls through to hover or normal text.
    if (getToggleState() && ! style.textToggledColour.isTransparent())
        return style.textToggledColour;
    return highlighted ? style.textHoverColour : style.textColour;
}

juce::Colour TextButton::outlineColourFor (bool highlighted, bool down) const
{
    // The outline colour is chosen without regard to whether the button is enabled.
    if (down)
        return style.outlineDownColour;
    if (getToggleState())
        return style.outlineToggledColour;
    return highlighted ? style.outlineHoverColour : style.outlineColour;
}

void TextButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (fillColour (highlighted, down));
    g.fillRoundedRectangle (bounds, style.cornerRadius);

    g.setColour (textColourFor (highlighted, down));
    g.setFont (style.font);
    // One line with no horizontal squashing (minimum scale 1.0).
    g.drawFittedText (style.upperCase ? text.toUpperCase() : text, textArea,
                      juce::Justification (style.justification), 1, 1.0f);

    // Inset by half a pixel so the 1 px stroke lies inside the bounds; the size is clamped at 0
    // for buttons under 1 px.
    const juce::Rectangle<float> outline (0.5f, 0.5f, juce::jmax (0.0f, bounds.getWidth() - 1.0f),
                                          juce::jmax (0.0f, bounds.getHeight() - 1.0f));
    g.setColour (outlineColourFor (highlighted, down));
    g.drawRoundedRectangle (outline, style.cornerRadius, 1.0f);
}

TextButton::Style makeDialogButtonStyle()
{
    const auto& p = palette();
    const auto& input = inputTokens();
    const auto& alphas = opacities();
    const auto& variant = buttonVariants().secondary;
    const auto heading = makeTextStyle (headingStyle);

    TextButton::Style s;
    s.font = heading.font;
    s.upperCase = heading.upperCase;
    s.justification = juce::Justification::centred;
    s.textColour = variant.text;
    s.textHoverColour = variant.textHover;
    s.textDownColour = p.accentText;
    s.textDisabledColour = p.border;
    s.textToggledColour = p.accent;
    // One background colour for all states, so states are told apart only by the alphas below.
    s.backgroundColour = s.backgroundHoverColour = s.backgroundDownColour = s.backgroundToggledColour =
        input.fieldBackground;
    s.outlineColour = input.fieldOutline;
    s.outlineHoverColour = p.outline;
    s.outlineDownColour = p.outlineStrong;
    s.outlineToggledColour = s.focusColour = input.fieldFocusOutline;
    s.backgroundAlpha = alphas.buttonBackground;
    s.backgroundHoverAlpha = alphas.buttonBackgroundHover;
    s.backgroundDownAlpha = alphas.buttonBackgroundDown;
    s.toggledAlpha = alphas.buttonToggled;
    s.toggledHoverAlpha = alphas.buttonToggledHover;
    s.toggledDownAlpha = alphas.buttonToggledDown;
    s.cornerRadius = variant.cornerRadius;
    s.paddingX = variant.paddingX;
    s.paddingY = variant.paddingY;
    s.preferredWidth = variant.preferredWidth;
    s.preferredHeight = variant.preferredHeight;
    s.flags = 1;
    return s;
}
} // namespace ui_core
