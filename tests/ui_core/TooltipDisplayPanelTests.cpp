#include "WidgetTestSupport.h"
#include "ui_core/displays/TooltipDisplayPanel.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ui_core;
using namespace widget_test;

namespace
{
struct TipTarget : public juce::Component, public juce::SettableTooltipClient
{
};

struct TooltipPanel : public testing::Test
{
    TooltipPanel()
    {
        shortTip.setTooltip ("Freeze");
        longTip.setTooltip (longText);
        window.show (shortTip, {10, 10, 50, 30});
        window.show (longTip, {70, 10, 50, 30});
        window.show (panel, {10, 200, 300, 24});
        panel.setWatchedComponent (&window);
    }

    ~TooltipPanel() override { parkPointer(); }

    // The panel reads the live pointer position; no events need to run, so its own timer stays out of
    // the way of the counted ticks.
    void hover (juce::Component& target)
    {
        juce::Desktop::setMousePosition (target.getScreenBounds().getCentre());
    }

    void ticks (int count)
    {
        for (int i = 0; i < count; ++i)
            panel.tick();
    }

    // The panel width at which the long text just fits between the paddings.
    int fittingWidth() const
    {
        const auto width = panel.getStyle().font.getStringWidthFloat (longText);
        return (int) std::ceil (width) + 2 * panel.getStyle().paddingX;
    }

    const juce::String longText{"Capture length - number of sample pairs used for the fit"};
    TestWindow window;
    TipTarget shortTip, longTip;
    TooltipDisplayPanel panel;
};
} // namespace

TEST_F (TooltipPanel, ShowsTheTooltipUnderTheMouse)
{
    hover (shortTip);
    ticks (1);
    EXPECT_EQ (panel.getCurrentText(), "Freeze");

    hover (window); // the window itself has no tooltip
    ticks (1);
    EXPECT_EQ (panel.getCurrentText(), "");

    // Without text the panel is only its background.
    const auto image = render (panel);
    EXPECT_EQ (countPixelsOf (image, panel.getStyle().backgroundColour), 300 * 24);
}

TEST_F (TooltipPanel, TextThatFitsExactlyDoesNotScroll)
{
    panel.setSize (fittingWidth(), 24);
    hover (longTip);
    ticks (5);
    EXPECT_FALSE (panel.isScrolling());
    EXPECT_EQ (panel.getTickInterval(), 100);

    panel.setSize (fittingWidth() - 1, 24);
    ticks (1);
    EXPECT_TRUE (panel.isScrolling());
    EXPECT_EQ (panel.getTickInterval(), 33);
}

TEST_F (TooltipPanel, LongTextHoldsScrollsHoldsAndStartsOver)
{
    panel.setSize (fittingWidth() - 5, 24);
    const auto overflow =
        panel.getStyle().font.getStringWidthFloat (longText) - (float) (panel.getWidth() - 32);
    ASSERT_GT (overflow, 4.0f);
    ASSERT_LE (overflow, 5.0f);

    hover (longTip);
    ticks (1);  // new text
    ticks (60); // starts scrolling, then holds at the start
    EXPECT_TRUE (panel.isScrolling());
    EXPECT_FLOAT_EQ (panel.getScrollOffset(), 0.0f);

    ticks (1);
    EXPECT_FLOAT_EQ (panel.getScrollOffset(), 1.0f);
    ticks (4);
    EXPECT_FLOAT_EQ (panel.getScrollOffset(), overflow); // one pixel per tick, stopping at the end

    ticks (59);
    EXPECT_FLOAT_EQ (panel.getScrollOffset(), overflow);
    ticks (1);
    EXPECT_FLOAT_EQ (panel.getScrollOffset(), 0.0f); // back to the start, holding again
    ticks (60);
    EXPECT_FLOAT_EQ (panel.getScrollOffset(), 0.0f);
    ticks (1);
    EXPECT_FLOAT_EQ (panel.getScrollOffset(), 1.0f);

    // Another control resets the scroll at once.
    hover (shortTip);
    ticks (1);
    EXPECT_EQ (panel.getCurrentText(), "Freeze");
    EXPECT_FLOAT_EQ (panel.getScrollOffset(), 0.0f);
    EXPECT_FALSE (panel.isScrolling());
    EXPECT_EQ (panel.getTickInterval(), 100);
}
