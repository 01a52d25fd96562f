/*
 * Shared layout and painting helpers for dialog cards: fonts from the design tokens, text
 * measurement, the content area and button row geometry, button placement and card painting. A
 * dialog calls contentArea in both resized and paint, so its child controls and its painted text
 * line up. RowPainter hands out strips from the top of the content area. All geometry clamps with
 * jmin and jmax, so a card squeezed below its contents produces empty rectangles, never negative
 * sizes.
 */
#include "editor/dialogs/DialogCard.h"

#include "ui_core/tokens/DesignTokens.h"
#include "ui_core/tokens/Typography.h"

#include <cmath>

namespace dialog_card
{
namespace
{
    // Pixel heights passed to makeFont for the title and body fonts.
    constexpr float titleHeightPx = 19.26f;
    constexpr float bodyHeightPx = 14.98f;

    /** The height taken by the lines of a layout that fit whole into `room`. */
    int heightOfWholeLines (const juce::TextLayout& layout, int room)
    {
        // Walks the lines in order and stops at the first whose rounded-up bottom passes `room`.
        // It returns the bottom of the last line that fits, or 0 when even the first does not.
        // Example: bottoms 18.2, 36.4 and 54.6 with room 40 round up to 19, 37 and 55, giving 37.
        int height = 0;
        for (int i = 0; i < layout.getNumLines(); ++i)
        {
            const auto bottom = (int) std::ceil (layout.getLine (i).getLineBoundsY().getEnd());
            if (bottom > room)
                break;
            height = bottom;
        }
        return height;
    }
} // namespace

juce::Font titleFont()
{
    return ui_core::makeFont (
        ui_core::typefaceFor (ui_core::headingStyle.family, ui_core::headingStyle.weight), titleHeightPx);
}

juce::Font bodyFont()
{
    return ui_core::makeFont (
        ui_core::typefaceFor (ui_core::captionStyle.family, ui_core::captionStyle.weight), bodyHeightPx);
}

int titleHeight (const juce::String& title)
{
    juce::AttributedString line;
    line.append (title, titleFont());
    // No wrapping and a huge width keep the title on a single line, so the height is one line's
    // height.
    line.setWordWrap (juce::AttributedString::none);

    juce::TextLayout layout;
    layout.createLayout (line, 1.0e6f);
    return heightOf (layout);
}

juce::TextLayout layoutBodyText (const juce::String& text, float width, float lineSpacing,
                                 juce::Colour colour)
{
    juce::AttributedString paragraph;
    paragraph.setJustification (juce::Justification::topLeft);
    paragraph.setLineSpacing (lineSpacing);
    paragraph.setWordWrap (juce::AttributedString::byWord);
    paragraph.append (text, bodyFont(), colour);

    juce::TextLayout layout;
    // jmax keeps the layout width at least 1 when a squeezed card passes zero or a negative width.
    layout.createLayout (paragraph, juce::jmax (1.0f, width));
    return layout;
}

int heightOf (const juce::TextLayout& layout)
{
    return (int) std::ceil (layout.getHeight());
}

juce::Rectangle<int> contentArea (juce::Rectangle<int> cardBounds)
{
    // Example: a 380 by 175 card gives (24, 24, 332, 127). The width and height clamp to 0 when
    // the card is smaller than 48 px across.
    return {cardBounds.getX() + contentInset, cardBounds.getY() + contentInset,
            juce::jmax (cardBounds.getWidth() - 2 * contentInset, 0),
            juce::jmax (cardBounds.getHeight() - 2 * contentInset, 0)};
}

juce::Rectangle<int> buttonRow (juce::Rectangle<int> content)
{
    // Keeps the bottom buttonRowHeight of the content, or all of it when it is shorter. Example:
    // content 127 high is trimmed by 99 from the top, leaving 28.
    return content.withTrimmedTop (content.getHeight() - juce::jmin (buttonRowHeight, content.getHeight()));
}

void placeButtonsFromRight (juce::Rectangle<int> row,
                            std::initializer_list<std::pair<juce::Component*, int>> buttons)
{
    // The gap goes only between neighbours, never before the first button, which is the rightmost.
    // Each width is capped by the room left, so later buttons can end up 0 wide.
    const int gap = ui_core::spacing()[6];
    bool first = true;

    for (const auto& [button, width] : buttons)
    {
        if (! first)
            row.removeFromRight (juce::jmin (gap, row.getWidth()));

        button->setBounds (row.removeFromRight (juce::jmin (width, row.getWidth())));
        first = false;
    }
}

void paintCard (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    const auto& colours = ui_core::palette();
    const float radius = ui_core::radii()[7];
    const float line = ui_core::strokes()[1];
    const auto area = bounds.toFloat();

    g.setColour (colours.background);
    g.fillRoundedRectangle (area, radius);
    g.setColour (colours.divider);
    // Inset by half the stroke so the whole outline lies inside the bounds and is not clipped at
    // the edges.
    g.drawRoundedRectangle (area.reduced (line / 2.0f), radius, line);
}

RowPainter::RowPainter (juce::Graphics& graphics, juce::Rectangle<int> content)
    : g (graphics)
    , remaining (content)
{
}

juce::Rectangle<int> RowPainter::takeRow (int height)
{
    // Clamped so rows never pass the content's bottom; once it is used up, every further row is 0
    // high.
    return remaining.removeFromTop (juce::jmin (height, remaining.getHeight()));
}

void RowPainter::title (const juce::String& text)
{
    title (text, titleHeight (text));
}

void RowPainter::title (const juce::String& text, int height)
{
    const auto row = takeRow (height);
    g.setColour (ui_core::palette().text);
    g.setFont (titleFont());
    // The final `true` adds an ellipsis to a title wider than the row.
    g.drawText (text, row, juce::Justification::centredLeft, true);
}

void RowPainter::text (const juce::TextLayout& layout)
{
    const int height = heightOf (layout);
    const auto row = takeRow (height);
    // When the row was cut, only the lines that fit whole are shown. The clip below hides any
    // partial line that the layout would draw past them.
    const int shown = row.getHeight() < height ? heightOfWholeLines (layout, row.getHeight()) : height;
    // Restores the clip afterwards, so that later painting is not limited to this row.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (row.withHeight (shown));
    layout.draw (g, row.toFloat());
}

void RowPainter::gap (int height)
{
    takeRow (height);
}
} // namespace dialog_card
