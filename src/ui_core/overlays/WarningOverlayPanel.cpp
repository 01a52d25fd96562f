/*
 * Draws a rounded warning card that stacks an optional title, a wrapped message, the signal-flow
 * sketch and wrapped instructions inside the padding. getIdealHeight measures the same sections in
 * the same order at a fixed 400 px width so an owner can size the panel. paint lays the sections
 * out at the real width, shortening or clipping later ones when height runs out. Setters only
 * store and repaint, and the panel lets every click through.
 */
#include "ui_core/overlays/WarningOverlayPanel.h"

#include "ui_core/tokens/DesignTokens.h"
#include "ui_core/overlays/SignalFlowDiagram.h"
#include "ui_core/tokens/Typography.h"

#include <cmath>

namespace ui_core
{
namespace
{
    constexpr float paragraphLineSpacing = 1.2f;
    constexpr int idealWidth = 400;

    int ceilToInt (float value)
    {
        // Rounds up so a fractional layout height never loses its last pixel row.
        return (int) std::ceil (value);
    }

    void drawClipped (juce::Graphics& g, const juce::TextLayout& layout, juce::Rectangle<int> area)
    {
        // The layout may be taller than the area. The clip cuts it off, and the saved state
        // restores the clip afterwards.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (area);
        layout.draw (g, area.toFloat());
    }
} // namespace

WarningOverlayPanel::WarningOverlayPanel()
{
    // Clicks pass through the panel and its children to whatever lies beneath.
    setInterceptsMouseClicks (false, false);
}

void WarningOverlayPanel::setStyle (const Style& newStyle)
{
    // An equal style returns early with no repaint.
    if (newStyle == style)
        return;

    style = newStyle;
    repaint();
}

void WarningOverlayPanel::setTitle (const juce::String& text)
{
    title = text;
    repaint();
}

void WarningOverlayPanel::setMessage (const juce::String& text)
{
    message = text;
    repaint();
}

void WarningOverlayPanel::setInstructions (const juce::String& text)
{
    instructions = text;
    repaint();
}

juce::TextLayout WarningOverlayPanel::layoutParagraph (const juce::String& text, float width) const
{
    juce::AttributedString paragraph;
    paragraph.setJustification (juce::Justification::topLeft);
    paragraph.setLineSpacing (paragraphLineSpacing);
    paragraph.setWordWrap (juce::AttributedString::byWord);
    // Message and instructions share the message font and colour.
    paragraph.append (text, style.messageFont, style.messageColour);

    juce::TextLayout layout;
    // Width is floored at 1 so a panel narrower than its padding still yields a layout.
    layout.createLayout (paragraph, juce::jmax (1.0f, width));
    return layout;
}

int WarningOverlayPanel::titleHeight() const
{
    return ceilToInt (style.titleFont.getHeight());
}

int WarningOverlayPanel::getIdealHeight() const
{
    // A gap follows each section that is present, except the instructions, which end the stack.
    // With padding 24, text wraps at 352 px, and an empty panel with no diagram is 48 px tall.
    const auto contentWidth = (float) (idealWidth - 2 * style.padding);
    int height = 2 * style.padding;

    if (title.isNotEmpty())
        height += titleHeight() + style.titleGap;

    if (message.isNotEmpty())
        height += ceilToInt (layoutParagraph (message, contentWidth).getHeight()) + style.sectionGap;

    // The diagram counts whenever diagramHeight is positive, whatever the text sections hold.
    if (style.diagramHeight > 0)
        height += style.diagramHeight + style.sectionGap;

    if (instructions.isNotEmpty())
        height += ceilToInt (layoutParagraph (instructions, contentWidth).getHeight());

    return height;
}

void WarningOverlayPanel::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const float t = style.borderThickness;

    g.setColour (style.backgroundColour);
    g.fillRoundedRectangle (bounds, style.cornerRadius);
    g.setColour (style.borderColour);
    // Inset by half the thickness so the border stroke stays inside the filled shape.
    g.drawRoundedRectangle (bounds.reduced (t / 2.0f), style.cornerRadius, t);

    const auto content = getLocalBounds().reduced (style.padding);
    const int x = content.getX(), width = content.getWidth(), bottom = content.getBottom();
    int y = content.getY();
    // Never negative, even after y reaches the bottom.
    auto remaining = [&] { return juce::jmax (0, bottom - y); };

    // Each section takes what it needs of the remaining height, followed by its gap.
    auto advance = [&] (int used, int gap)
    {
        y += used;
        // The gap is capped by the remaining height, so y never passes the bottom. For example,
        // with bottom 100 and y 95, a gap of 12 moves y only to 100.
        y += juce::jmin (remaining(), gap);
    };

    if (title.isNotEmpty())
    {
        // Cut to the remaining height; drawText adds an ellipsis when the title is too long.
        const int th = juce::jmin (remaining(), titleHeight());
        g.setColour (style.titleColour);
        g.setFont (style.titleFont);
        g.drawText (title, x, y, width, th, juce::Justification::centredLeft, true);
        advance (th, style.titleGap);
    }

    if (message.isNotEmpty())
    {
        const auto layout = layoutParagraph (message, (float) width);
        const int mh = juce::jmin (remaining(), ceilToInt (layout.getHeight()));
        drawClipped (g, layout, {x, y, width, mh});
        advance (mh, style.sectionGap);
    }

    if (style.diagramHeight > 0)
    {
        // When space runs short, the diagram area shrinks below diagramHeight and the diagram is
        // clipped to it.
        const int dh = juce::jmin (remaining(), style.diagramHeight);
        drawSignalFlowDiagram (g, {x, y, width, dh}, style.diagramBoxColour, style.diagramLineColour,
                               style.diagramFont);
        advance (dh, style.sectionGap);
    }

    if (instructions.isNotEmpty())
        drawClipped (g, layoutParagraph (instructions, (float) width), {x, y, width, remaining()});
}

WarningOverlayPanel::Style makeWarningStyle()
{
    const auto& colours = palette();

    WarningOverlayPanel::Style style;
    style.backgroundColour = colours.background;
    style.borderColour = colours.divider;
    style.cornerRadius = radii()[7];
    style.borderThickness = strokes()[1];
    style.padding = 24;
    style.titleGap = spacing()[7];
    style.titleColour = colours.text;
    style.titleFont = makeTextStyle (headingStyle).font;
    style.messageColour = colours.textMuted;
    style.messageFont = makeTextStyle (captionStyle).font;
    style.diagramBoxColour = colours.text;
    style.diagramLineColour = colours.textMuted;
    style.diagramFont = makeTextStyle (captionStyle).font;
    // A positive diagramHeight turns the sketch on; setting it to 0 drops both the sketch and its
    // gap.
    style.diagramHeight = 100;
    style.sectionGap = spacing()[8];
    return style;
}
} // namespace ui_core
