/*
 * Builds a gallery picture as a stack of full-width strips: each add call renders one strip into
 * its own image and appends it, and render() draws them all top to bottom into one sheet. The
 * sheet is a name column plus one cell per entry in allStates. addSection sets the background that
 * later rows use, so a section comes before its rows. Widgets come from the caller's factories,
 * are painted off screen at their current size, and are dropped once snapshotted.
 */
#include "GallerySheet.h"

#include "ui_core/tokens/Typography.h"

namespace gallery
{
namespace
{
    constexpr int nameColumnWidth = 170;
    constexpr int cellWidth = 150;
    constexpr int cellPadding = 10;
    // 170 pixels for names plus 150 per state.
    constexpr int sheetWidth = nameColumnWidth + cellWidth * (int) std::size (allStates);
    const juce::Colour labelColour (0xffc8c8c8), mutedLabelColour (0xff7a7a7a), gridColour (0x30ffffff);

    juce::Image snapshot (juce::Component& component)
    {
        // An image needs a positive size, so a component of zero size still gets a 1 by 1 image.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()),
                           juce::jmax (1, component.getHeight()), true);
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
        return image;
    }
} // namespace

juce::String stateName (WidgetState state)
{
    switch (state)
    {
        case WidgetState::normal:
            return "normal";
        case WidgetState::hover:
            return "hover";
        case WidgetState::pressed:
            return "pressed";
        case WidgetState::toggled:
            return "toggled";
        case WidgetState::disabled:
            return "disabled";
        case WidgetState::editing:
            return "editing";
        case WidgetState::active:
            return "active";
    }
    // Reached only for a value outside the listed states.
    return {};
}

GallerySheet::GallerySheet()
    : labelFont (ui_core::interFont (1, 13.0f))
    , titleFont (ui_core::interFont (3, 20.0f))
{
}

juce::Image GallerySheet::newBlock (int height, juce::Colour background) const
{
    // Every strip is sheetWidth wide, so render() can stack them at x 0.
    juce::Image image (juce::Image::ARGB, sheetWidth, height, true);
    juce::Graphics g (image);
    g.fillAll (background);
    return image;
}

void GallerySheet::drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                              juce::Justification justification, juce::Colour colour) const
{
    g.setColour (colour);
    g.setFont (labelFont);
    g.drawFittedText (text, area, justification, 3);
}

void GallerySheet::addSection (const juce::String& title, juce::Colour background, bool withStateNames)
{
    // Kept for the rows that follow, until the next section.
    sectionBackground = background;
    auto image = newBlock (70, background);
    juce::Graphics g (image);

    g.setColour (juce::Colours::white);
    g.setFont (titleFont);
    g.drawText (title, 16, 8, sheetWidth - 32, 32, juce::Justification::centredLeft);

    // State names go in the band from y 44 to 66, one per cell, in the same columns addStateRow
    // uses.
    if (withStateNames)
        for (size_t i = 0; i < std::size (allStates); ++i)
            drawLabel (g, stateName (allStates[i]),
                       {nameColumnWidth + (int) i * cellWidth, 44, cellWidth, 22},
                       juce::Justification::centred, labelColour);

    g.setColour (gridColour);
    // The strip is 70 pixels tall, so the line sits on its last row.
    g.drawHorizontalLine (69, 0.0f, (float) sheetWidth);
    blocks.push_back ({image, image.getHeight()});
}

void GallerySheet::addStateRow (const juce::String& widgetName, StateFactory make)
{
    std::vector<std::pair<WidgetState, juce::Image>> cells;
    // A minimum of 20 keeps the row visible when no state yields a widget.
    int tallest = 20;

    for (auto state : allStates)
        if (auto widget = make (state))
        {
            cells.emplace_back (state, snapshot (*widget));
            tallest = juce::jmax (tallest, widget->getHeight());
        }

    auto image = newBlock (tallest + 2 * cellPadding, sectionBackground);
    juce::Graphics g (image);
    drawLabel (g, widgetName, {16, 0, nameColumnWidth - 24, image.getHeight()},
               juce::Justification::centredLeft, labelColour);

    for (size_t i = 0; i < std::size (allStates); ++i)
    {
        const juce::Rectangle<int> cell (nameColumnWidth + (int) i * cellWidth, 0, cellWidth,
                                         image.getHeight());
        // Looks up by state rather than by position, since cells leaves out the states with no
        // widget.
        const auto found =
            std::find_if (cells.begin(), cells.end(), [&] (auto& c) { return c.first == allStates[i]; });

        if (found == cells.end())
            drawLabel (g, "-", cell, juce::Justification::centred, mutedLabelColour);
        else
            g.drawImageAt (found->second, cell.getCentreX() - found->second.getWidth() / 2,
                           cell.getCentreY() - found->second.getHeight() / 2);
    }

    g.setColour (gridColour);
    g.drawHorizontalLine (image.getHeight() - 1, 0.0f, (float) sheetWidth);
    blocks.push_back ({image, image.getHeight()});
}

void GallerySheet::addShowcaseRow (std::vector<Showcase> items)
{
    constexpr int captionHeight = 24;
    std::vector<std::pair<juce::String, juce::Image>> pictures;
    int tallest = 0;

    for (auto& item : items)
    {
        // Unlike addStateRow, a factory here must return a component, since its snapshot
        // dereferences it.
        auto widget = item.make();
        pictures.emplace_back (item.caption, snapshot (*widget));
        tallest = juce::jmax (tallest, widget->getHeight());
    }

    auto image = newBlock (tallest + captionHeight + 2 * cellPadding, sectionBackground);
    juce::Graphics g (image);
    int x = 16;

    for (auto& [caption, picture] : pictures)
    {
        // Each picture gets at least 160 pixels of width, then a 24-pixel gap; anything past the
        // sheet's width is cut off at its edge.
        drawLabel (g, caption, {x, cellPadding, juce::jmax (picture.getWidth(), 160), captionHeight - 4},
                   juce::Justification::centredLeft, labelColour);
        g.drawImageAt (picture, x, cellPadding + captionHeight);
        x += juce::jmax (picture.getWidth(), 160) + 24;
    }

    g.setColour (gridColour);
    g.drawHorizontalLine (image.getHeight() - 1, 0.0f, (float) sheetWidth);
    blocks.push_back ({image, image.getHeight()});
}

juce::Image GallerySheet::render() const
{
    // Sums the strip heights first to size the sheet, then draws each strip at its running offset;
    // with no strips the sheet is 1 pixel tall.
    int height = 0;
    for (const auto& block : blocks)
        height += block.height;

    juce::Image sheet (juce::Image::ARGB, sheetWidth, juce::jmax (1, height), true);
    juce::Graphics g (sheet);
    int y = 0;

    for (const auto& block : blocks)
    {
        g.drawImageAt (block.image, 0, y);
        y += block.height;
    }

    return sheet;
}
} // namespace gallery
