/*
 * A compact selector that shows a caption over the selected item's text, plus the factory that
 * builds its style from the design tokens. Items are kept in the order they are added, and
 * selectedId decides which text paint shows. A mouse down on an enabled box builds a fresh
 * PopupMenu from the items and shows it without waiting; the menu draws with popupLookAndFeel.
 * Each menu item calls choose, which sets the selection and then fires onChange. popupOpen records
 * an open menu so the destructor can dismiss it, and setStyle keeps the popup look-and-feel in
 * step with the style.
 */
#include "ui_core/widgets/InlineComboBox.h"

#include "ui_core/tokens/DesignTokens.h"
#include "ui_core/tokens/TokenSetCache.h"
#include "ui_core/tokens/ToneRamps.h"
#include "ui_core/tokens/Typography.h"

namespace ui_core
{
namespace
{
    /** The combo box's own token set, refreshed with the theme like the shared sets. */
    struct ComboTokens
    {
        // buildComboTokens fills these fields by position, so reordering them silently changes
        // which value lands where.
        juce::Colour pressedText, hoverFill, hoverOutline;
        float hoverFillAlpha, hoverOutlineAlpha, cornerRadius;
        int popupPaddingX, popupPaddingY;
        float outlineThickness;
    };

    ComboTokens buildComboTokens()
    {
        // Positional, in field order: pressedText, hoverFill, hoverOutline, then both alphas, the
        // radius, the popup paddings and the outline thickness.
        return {neutralTone (8), neutralTone (3), neutralTone (3), 0.6f, 0.8f, 4.0f, 16, 6, 1.0f};
    }

    const ComboTokens& comboTokens()
    {
        return lazyTokenSet<ComboTokens, &buildComboTokens>();
    }

    juce::Colour scaledAlpha (juce::Colour colour, float factor)
    {
        // Multiplies the alpha and caps it at 1. For example, an alpha of 0.5 with the disabled
        // factor 0.4 gives 0.2, and a factor of 1 leaves the colour as it is.
        return colour.withAlpha (juce::jmin (1.0f, colour.getFloatAlpha() * factor));
    }
} // namespace

InlineComboBox::InlineComboBox (const juce::String& captionText)
    : caption (captionText)
{
    // Gives the popup the default style's popup part; from here on, setStyle is what keeps the two
    // in step.
    popupLookAndFeel.setStyle (style.popup);
    setSize (100, 40);
}

InlineComboBox::~InlineComboBox()
{
    // An open menu draws with this box's look-and-feel, so it must not outlive the box.
    if (popupOpen)
        juce::PopupMenu::dismissAllActiveMenus();
}

void InlineComboBox::addItem (const juce::String& text, int id)
{
    // Ids are not checked for duplicates. selectedText shows the first item with a matching id,
    // while the menu ticks every item with that id.
    items.push_back ({text, id});
    repaint();
}

void InlineComboBox::setSelectedId (int id)
{
    // An unchanged id returns early, which skips the repaint.
    if (id == selectedId)
        return;

    selectedId = id;
    repaint();
}

void InlineComboBox::setStyle (const Style& newStyle)
{
    if (newStyle == style)
        return;

    style = newStyle;
    popupLookAndFeel.setStyle (style.popup);
    repaint();
}

void InlineComboBox::showPopupMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&popupLookAndFeel);

    for (const auto& item : items)
    {
        juce::PopupMenu::Item entry (item.text);
        entry.itemID = item.id;
        // Only items whose id equals selectedId are ticked; an unmatched selectedId, such as the
        // initial -1, ticks none.
        entry.isTicked = item.id == selectedId;
        // The SafePointer becomes null if the box is deleted while the menu is still open, and the
        // action then does nothing.
        entry.action = [safeThis = juce::Component::SafePointer<InlineComboBox> (this), id = item.id]
        {
            if (safeThis != nullptr)
                safeThis->choose (id);
        };
        menu.addItem (std::move (entry));
    }

    // Set before the menu appears so that the destructor dismisses it if the box goes first. The
    // close callback clears it for any result, including a dismissal.
    popupOpen = true;
    // Anchors the menu to the box and makes it at least as wide as the box.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMinimumWidth (getWidth()),
                        [safeThis = juce::Component::SafePointer<InlineComboBox> (this)] (int)
                        {
                            if (safeThis != nullptr)
                                safeThis->popupOpen = false;
                        });
}

void InlineComboBox::choose (int id)
{
    // setSelectedId ignores an unchanged id, but onChange is still called, so picking the current
    // item reports it again.
    setSelectedId (id);

    if (onChange != nullptr)
        onChange (id);
}

juce::String InlineComboBox::selectedText() const
{
    // A linear search where the first match wins. No match returns an empty string, so the value
    // line stays blank.
    for (const auto& item : items)
        if (item.id == selectedId)
            return item.text;

    return {};
}

void InlineComboBox::paint (juce::Graphics& g)
{
    const bool enabled = isEnabled();
    // Factor applied to both text alphas, which dims them to 40% while the box is disabled.
    const float k = enabled ? 1.0f : 0.4f;
    const auto bounds = getLocalBounds().toFloat();

    if (hovering && enabled)
    {
        g.setColour (style.hoverFillColour.withAlpha (style.hoverFillAlpha));
        g.fillRoundedRectangle (bounds, style.cornerRadius);
        g.setColour (style.hoverOutlineColour.withAlpha (style.hoverOutlineAlpha));
        g.drawRoundedRectangle (bounds, style.cornerRadius, style.outlineThickness);
    }

    const auto inner = getLocalBounds().reduced (style.paddingX, style.paddingY);
    const int innerH = inner.getHeight();
    // Splits the inner height into caption, gap and value. With innerH 28 and gap 2, captionH is
    // 13, the gap stays 2 and the value gets 13. With innerH 1, integer division gives captionH 0,
    // the gap shrinks to 1 and the value height is 0.
    const int captionH = juce::jmin (innerH, (innerH - style.captionGap) / 2);
    // Capped so that caption plus gap never exceed the inner height, which keeps the value height
    // at zero or above.
    const int gap = juce::jmin (style.captionGap, innerH - captionH);
    const auto justification = juce::Justification (style.justification);

    if (caption.isNotEmpty())
    {
        g.setFont (style.captionFont);
        g.setColour (scaledAlpha (style.captionColour, k));
        // The caption is drawn in upper case; false means text that does not fit is cut off
        // without an ellipsis.
        g.drawText (caption.toUpperCase(), inner.getX(), inner.getY(), inner.getWidth(), captionH,
                    justification, false);
    }

    g.setFont (style.valueFont);
    g.setColour (scaledAlpha (style.valueColour, k));
    g.drawText (selectedText(), inner.getX(), inner.getY() + captionH + gap, inner.getWidth(),
                innerH - captionH - gap, justification, false);
}

void InlineComboBox::mouseEnter (const juce::MouseEvent&)
{
    hovering = true;
    repaint();
}

void InlineComboBox::mouseExit (const juce::MouseEvent&)
{
    hovering = false;
    repaint();
}

void InlineComboBox::mouseDown (const juce::MouseEvent&)
{
    if (isEnabled())
        showPopupMenu();
}

void InlineComboBox::enablementChanged()
{
    repaint(); // the texts dim and the hover look goes; JUCE does not repaint by itself
}

InlineComboBox::Style makeComboStyle()
{
    // Reads the tokens at call time, so a style built earlier keeps the values it was built with.
    const auto& colours = palette();
    const auto& inputs = inputTokens();
    const auto& tokens = comboTokens();
    constexpr float highlightAlpha = 0.6f;

    InlineComboBox::Style style;
    style.valueFont = interFont (2, 13.0f);
    style.captionFont = interFont (1, 11.0f);
    style.captionFont.setExtraKerningFactor (0.1f);
    style.justification = juce::Justification::centred;
    style.captionColour = colours.textMuted;
    style.valueColour = colours.highlight;
    style.captionGap = 2;
    style.hoverFillColour = tokens.hoverFill;
    style.hoverFillAlpha = tokens.hoverFillAlpha;
    style.hoverOutlineColour = tokens.hoverOutline;
    style.hoverOutlineAlpha = tokens.hoverOutlineAlpha;
    style.outlineThickness = tokens.outlineThickness;
    style.cornerRadius = tokens.cornerRadius;
    style.paddingX = spacing()[0];
    style.paddingY = spacing()[4];

    auto& popup = style.popup;
    popup.font = style.valueFont;
    popup.backgroundColour = colours.overlay;
    popup.outlineColour = inputs.fieldOutline;
    popup.textColour = colours.text;
    popup.highlightedTextColour = colours.accent;
    popup.pressedTextColour = tokens.pressedText;
    popup.disabledTextColour = colours.border;
    popup.highlightedBackgroundColour = inputs.fieldBackground.withAlpha (highlightAlpha);
    // Raises the highlight alpha by half, capped at 1: 0.6 becomes 0.9.
    popup.pressedBackgroundColour =
        inputs.fieldBackground.withAlpha (juce::jmin (1.0f, highlightAlpha * 1.5f));
    popup.cornerRadius = tokens.cornerRadius;
    popup.paddingX = tokens.popupPaddingX;
    popup.paddingY = tokens.popupPaddingY;
    return style;
}
} // namespace ui_core
