/*
 * Checks where the editor places its parts. For each size in a table it compares the plot, bar,
 * logo, tooltip line and play button with fixed rectangles, and it derives freeze and save from
 * play. It also checks the right-hand group of boxes, the size limits, and that freezing swaps
 * boxes into the same slots. Further tests check that the combo and number boxes fit their texts
 * and that the sidechain warning stays centred over the plot.
 */
#include "EditorHarness.h"

#include "processor/Parameters.h"

#include <gtest/gtest.h>

using editor_test::EditorHarness;
using Rect = juce::Rectangle<int>;

namespace
{
// One window size with the bounds each part must have in the editor's coordinates.
struct LayoutCase
{
    int width, height;
    // For example, at 700 x 550 the bar starts at 550 − 68 = 482, which is also the plot's height.
    // Below 68 pixels the plot is 0 high and the bar fills the whole window.
    Rect plot, bar, logo, tooltipLine, play;
};

// The bar takes the bottom 68 pixels (all of a lower window); the tooltip line runs under the transport
// buttons between the logo and a 68-pixel margin on the right.
const LayoutCase layoutCases[] = {
    {700, 550, {0, 0, 700, 482}, {0, 482, 700, 68}, {0, 482, 68, 68}, {72, 532, 556, 14}, {92, 485, 43, 43}},
    {600, 400, {0, 0, 600, 332}, {0, 332, 600, 68}, {0, 332, 68, 68}, {72, 382, 456, 14}, {92, 335, 43, 43}},
    {1600,
     1000,
     {0, 0, 1600, 932},
     {0, 932, 1600, 68},
     {0, 932, 68, 68},
     {72, 982, 1456, 14},
     {92, 935, 43, 43}},
    {700, 60, {0, 0, 700, 0}, {0, 0, 700, 60}, {0, 0, 68, 60}, {72, 50, 556, 6}, {92, 3, 43, 43}},
    {700, 50, {0, 0, 700, 0}, {0, 0, 700, 50}, {0, 0, 68, 50}, {72, 50, 556, 0}, {92, 3, 43, 43}},
    {700, 30, {0, 0, 700, 0}, {0, 0, 700, 30}, {0, 0, 68, 30}, {72, 30, 556, 0}, {92, -6, 43, 43}},
};

/** The right group read from left to right, as far as it is visible. */
std::vector<Rect> visibleRightGroup (EditorHarness& harness)
{
    std::vector<Rect> row;

    // Hidden boxes are skipped, so the result's length tells which of the eight boxes are showing.
    for (auto* id : {"scaleDisplay", "xLagBox", "yLagBox", "algorithmBox", "modeBox", "timeWindowBox",
                     "captureLengthBox", "smoothingDisplay"})
        if (harness.part (id).isVisible())
            row.push_back (harness.boundsOf (id));

    return row;
}
} // namespace

TEST (EditorLayout, RegionsForEachWindowSize)
{
    EditorHarness harness;

    for (const auto& c : layoutCases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        // setSize lays out the editor at once, so the bounds can be read directly afterwards.
        harness.editor->setSize (c.width, c.height);

        EXPECT_EQ (harness.boundsOf ("plot"), c.plot);
        EXPECT_EQ (harness.boundsOf ("barStrip"), c.bar);
        EXPECT_EQ (harness.boundsOf ("logo"), c.logo);
        EXPECT_EQ (harness.boundsOf ("tooltipLine"), c.tooltipLine);
        EXPECT_EQ (harness.boundsOf ("play"), c.play);
        // Each button is 43 pixels wide with a 4-pixel gap, so freeze sits 47 and save 94 to the
        // right of play.
        EXPECT_EQ (harness.boundsOf ("freeze"), c.play.translated (47, 0));
        EXPECT_EQ (harness.boundsOf ("saveTransferFunction"), c.play.translated (94, 0));

        // The right group is packed without gaps against a margin of 8, on the bar's top edge.
        const auto row = visibleRightGroup (harness);
        // An ASSERT here ends the whole test, not just this size.
        ASSERT_EQ (row.size(), 6u); // streaming: no algorithm or capture-length box

        for (size_t i = 0; i < row.size(); ++i)
        {
            EXPECT_EQ (row[i].getY(), c.bar.getY());
            EXPECT_EQ (row[i].getHeight(), 50);

            if (i + 1 < row.size())
            {
                // Each box's right edge meets the next box's left edge, leaving no gap.
                EXPECT_EQ (row[i].getRight(), row[i + 1].getX());
            }
        }

        // For example, at a width of 700 the row ends at 692.
        EXPECT_EQ (row.back().getRight(), c.width - 8);
    }
}

TEST (EditorLayout, StartsAt700By550AndAcceptsTheHostsLimits)
{
    EditorHarness harness;
    EXPECT_EQ (harness.editor->getWidth(), 700);
    EXPECT_EQ (harness.editor->getHeight(), 550);
    EXPECT_TRUE (harness.editor->isResizable());

    // A null constrainer would mean no size limits, so the test stops here rather than dereference
    // it.
    auto* limits = harness.editor->getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 600);
    EXPECT_EQ (limits->getMinimumHeight(), 400);
    EXPECT_EQ (limits->getMaximumWidth(), 1600);
    EXPECT_EQ (limits->getMaximumHeight(), 2000);
}

TEST (EditorLayout, PairedBoxesKeepTheRowSteadyWhenFreezing)
{
    EditorHarness harness;
    // The capture ring is filled so that freezing has data to act on.
    harness.play (CaptureRing::capacity);

    const auto before = visibleRightGroup (harness);
    const auto modeSlot = harness.boundsOf ("modeBox");
    const auto timeWindowSlot = harness.boundsOf ("timeWindowBox");

    harness.click ("freeze");
    ASSERT_TRUE (harness.editor->isFrozen());

    // The row is unchanged because algorithmBox takes modeBox's slot and captureLengthBox takes
    // timeWindowBox's slot.
    EXPECT_EQ (visibleRightGroup (harness), before);
    EXPECT_EQ (harness.boundsOf ("algorithmBox"), modeSlot);
    EXPECT_EQ (harness.boundsOf ("captureLengthBox"), timeWindowSlot);

    // Returning to play must also restore the same row.
    harness.click ("play");
    EXPECT_EQ (visibleRightGroup (harness), before);
}

TEST (EditorLayout, BoxesAreWideEnoughForTheirTexts)
{
    EditorHarness harness;

    // Every caption is drawn in capitals and every item must fit next to the box's padding.
    struct BoxCase
    {
        const char* id;
        const char* caption;
        juce::StringArray items;
    };
    const BoxCase boxes[] = {{"algorithmBox", "ALGO", {"ODR", "Mean"}},
                             {"captureLengthBox", "SIZE", {"16k", "32k", "64k", "128k"}},
                             {"modeBox", "MODE", {"tfunc", "time"}},
                             {"timeWindowBox", "SIZE", {"500", "1k", "2k", "4k", "8k"}}};

    for (const auto& box : boxes)
    {
        SCOPED_TRACE (box.id);
        const auto& combo = harness.part<ui_core::InlineComboBox> (box.id);
        // The usable width is the box width less the padding on both sides.
        const auto inner = combo.getWidth() - 2 * combo.getStyle().paddingX;
        // The caption is measured as written here, in capitals, with the caption font.
        EXPECT_LE (combo.getStyle().captionFont.getStringWidthFloat (box.caption), (float) inner);

        for (const auto& item : box.items)
            EXPECT_LE (combo.getStyle().valueFont.getStringWidthFloat (item), (float) inner) << item;
    }

    const auto& lag = harness.part<ui_core::NumberBox> ("xLagBox");
    // The lag box is checked with its value font against the same padding rule.
    EXPECT_LE (lag.getStyle().valueFont.getStringWidthFloat ("512.00"),
               (float) (lag.getWidth() - 2 * lag.getStyle().paddingX));
    // Both lag boxes share one width, so the check on xLagBox covers yLagBox as well.
    EXPECT_EQ (harness.boundsOf ("yLagBox").getWidth(), lag.getWidth());
}

TEST (EditorLayout, WarningStaysCentredOverThePlot)
{
    // With the sidechain disconnected, the warning appears.
    EditorHarness harness (false);
    // One block of 512 pairs is enough for the warning to appear.
    harness.play (512);

    for (const auto& [width, height] : {std::pair{700, 550}, std::pair{600, 400}, std::pair{1200, 900}})
    {
        SCOPED_TRACE (juce::String (width) + " x " + juce::String (height));
        harness.editor->setSize (width, height);
        // The tick runs the timer callback that shows and places the warning for the new size.
        harness.tick();

        auto& warning = harness.part<ui_core::WarningOverlayPanel> ("sidechainWarning");
        ASSERT_TRUE (warning.isVisible());

        const int plotHeight = harness.boundsOf ("plot").getHeight();
        const int h = warning.getIdealHeight();
        // For example, at 700 x 550 the plot is 482 high, so the warning sits at x = 350 − 200 =
        // 150 and y = 241 − h/2, using integer division.
        EXPECT_EQ (warning.getBounds(), Rect (width / 2 - 200, plotHeight / 2 - h / 2, 400, h));
    }
}
