/*
 * Wraps juce::TextEditor so one Style sets its font, colours, scroll bar thumbs, line mode,
 * read-only flag and indents, and lets unmodified Return and Escape go to the onReturn and
 * onEscape callbacks. The constructor applies the whole style; setStyle skips an equal style and
 * tells applyStyle whether justification or indents changed so only those are reset when needed.
 * makeTextEditorStyle fills a Style from design tokens.
 */
#include "ui_core/widgets/TextEditor.h"

#include "ui_core/tokens/DesignTokens.h"
#include "ui_core/tokens/Typography.h"

namespace ui_core
{
TextEditor::TextEditor (const juce::String& name)
    : juce::TextEditor (name)
{
    applyStyle (true, true);
}

void TextEditor::setStyle (const Style& newStyle)
{
    if (newStyle == style)
        return;

    const bool justificationChanged = newStyle.justification != style.justification;
    const bool indentsChanged =
        newStyle.leftIndent != style.leftIndent || newStyle.topIndent != style.topIndent;
    style = newStyle;
    applyStyle (justificationChanged, indentsChanged);
}

void TextEditor::applyStyle (bool justificationChanged, bool indentsChanged)
{
    // Existing text takes the new font as well as text typed later.
    applyFontToAllText (style.font);

    if (justificationChanged)
        setJustification (juce::Justification (style.justification));

    setColour (juce::CaretComponent::caretColourId, style.caretColour);
    // Recolours existing text, and textColourId sets the colour for new text.
    applyColourToAllText (style.textColour);
    setColour (textColourId, style.textColour);
    // Each stored colour's alpha is replaced by the matching Style alpha.
    setColour (backgroundColourId, style.backgroundColour.withAlpha (style.backgroundAlpha));
    setColour (outlineColourId, style.outlineColour.withAlpha (style.outlineAlpha));
    setColour (focusedOutlineColourId, style.focusedOutlineColour.withAlpha (style.focusedOutlineAlpha));
    setColour (shadowColourId, style.shadowColour.withAlpha (style.shadowAlpha));
    setColour (highlightColourId, style.highlightColour.withAlpha (style.highlightAlpha));

    // The scroll bars are children of the editor's viewport; each takes the thumb colour itself.
    setColour (juce::ScrollBar::thumbColourId, style.scrollbarThumbColour);
    // A std::function so the lambda can call itself; it walks the whole child tree and colours
    // scroll bars at any depth.
    std::function<void (juce::Component&)> colourScrollBars = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* bar = dynamic_cast<juce::ScrollBar*> (child))
                bar->setColour (juce::ScrollBar::thumbColourId, style.scrollbarThumbColour);

            colourScrollBars (*child);
        }
    };
    colourScrollBars (*this);

    // Word wrap follows the multi-line setting.
    setMultiLine (style.multiLine, style.multiLine);
    setReadOnly (style.readOnly);

    if (indentsChanged)
        setIndents (style.leftIndent, style.topIndent);

    repaint();
}

bool TextEditor::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    // Any of Shift, Ctrl, Alt or Command makes the key not plain, so for example Shift+Return goes
    // to juce::TextEditor's own handling.
    const bool plain = ! (modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown() ||
                          modifiers.isCommandDown());

    // Without a callback, Return and Escape also fall through to juce::TextEditor.
    if (plain && key.isKeyCode (juce::KeyPress::returnKey) && onReturn != nullptr)
    {
        onReturn();
        return true;
    }

    if (plain && key.isKeyCode (juce::KeyPress::escapeKey) && onEscape != nullptr)
    {
        onEscape();
        return true;
    }

    return juce::TextEditor::keyPressed (key);
}

TextEditor::Style makeTextEditorStyle()
{
    const auto& colours = palette();
    const auto& inputs = inputTokens();

    TextEditor::Style style;
    style.font = makeTextStyle (bodyStyle).font;
    style.justification = juce::Justification::centredLeft;
    style.textColour = inputs.fieldText;
    style.secondaryTextColour = colours.border;
    style.tertiaryTextColour = inputs.fieldTextSecondary;
    style.highlightColour = inputs.selection;
    style.caretColour = colours.caret;
    style.backgroundColour = inputs.fieldBackground;
    style.outlineColour = inputs.fieldOutline;
    style.focusedOutlineColour = inputs.fieldFocusOutline;
    style.shadowColour = inputs.fieldShadow;
    // The thumb colour is fixed here, not taken from the tokens.
    style.scrollbarThumbColour = juce::Colours::grey.withAlpha ((juce::uint8) 76);
    // These alphas replace the token colours' own alpha when applyStyle sets the editor's colours.
    style.backgroundAlpha = 0.4f;
    style.highlightAlpha = 0.3f;
    style.outlineAlpha = 0.7f;
    style.focusedOutlineAlpha = 0.9f;
    style.shadowAlpha = 0.5f;
    style.cornerRadius = radii()[3];
    style.leftIndent = 8;
    style.topIndent = 4;
    style.preferredHeight = 28;
    return style;
}
} // namespace ui_core
