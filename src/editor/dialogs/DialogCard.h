#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look shared by the window's dialogs: a rounded card with a title, a wrapped message and, at the
    bottom, a row of buttons. The colours and typefaces come from the current design tokens. */
namespace dialog_card
{
inline constexpr int contentInset = 24;
inline constexpr int buttonRowHeight = 28;
inline constexpr float messageLineSpacing = 1.2f;

juce::Font titleFont();
juce::Font bodyFont();

/** The height of a title laid out on one line in the title font, rounded up. */
int titleHeight (const juce::String& title);

/** Body text wrapped to the width, top-left, with the given extra line spacing, in the given colour. */
juce::TextLayout layoutBodyText (const juce::String& text, float width, float lineSpacing,
                                 juce::Colour colour);

/** The height of a layout, rounded up. */
int heightOf (const juce::TextLayout& layout);

/** The content area of a card: its bounds inset on every side. */
juce::Rectangle<int> contentArea (juce::Rectangle<int> cardBounds);

/** The bottom row of the content area that holds the buttons. */
juce::Rectangle<int> buttonRow (juce::Rectangle<int> content);

/** Places buttons from the right end of the row leftwards, each as wide as asked or as the room left,
    with a gap between neighbours. */
void placeButtonsFromRight (juce::Rectangle<int> row,
                            std::initializer_list<std::pair<juce::Component*, int>> buttons);

/** Paints the card: the rounded fill and its outline. */
void paintCard (juce::Graphics& g, juce::Rectangle<int> bounds);

/** Paints rows of content from the top of `content` downwards, each cut to the height that is left; a
    text is cut after its last line that fits whole. */
class RowPainter
{
public:
    RowPainter (juce::Graphics& g, juce::Rectangle<int> content);

    void title (const juce::String& text);
    void title (const juce::String& text, int height); ///< With its height known (titleHeight).
    void text (const juce::TextLayout& layout);
    void gap (int height);

private:
    juce::Rectangle<int> takeRow (int height);

    juce::Graphics& g;
    juce::Rectangle<int> remaining;
};
} // namespace dialog_card
