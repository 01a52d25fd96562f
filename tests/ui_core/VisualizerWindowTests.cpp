#include "ThemeFixture.h"
#include "VisualizerTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace ui_core;
using namespace visualizer_test;

namespace
{
/** The plot on screen, counting the frames the window paints. */
class CountingVisualizer : public WaveformVisualizer
{
public:
    void paint (juce::Graphics& g) override
    {
        ++frames;
        WaveformVisualizer::paint (g);
    }

    int frames = 0;
};

/** Lets the message loop run until the condition holds; false if it never did within ten seconds. */
template <typename Condition>
bool waitFor (Condition condition)
{
    const auto giveUp = juce::Time::getMillisecondCounter() + 10000;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > giveUp)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return true;
}

using VisualizerWindow = DefaultTheme;
} // namespace

TEST_F (VisualizerWindow, PaintRequestsAreServedOnTheVerticalBlank)
{
    PaintBudget::setSharedDefault (false);
    widget_test::TestWindow window (320, 240);
    CountingVisualizer plot;
    auto style = makeVisualizerStyle();
    style.glowEnabled = false;
    plot.setStyle (style);
    window.show (plot, {0, 0, 320, 240});
    ASSERT_TRUE (waitFor ([&] { return ! plot.isPaintPending() && plot.frames > 0; }));

    const auto before = plot.frames;
    plot.setPoints (diagonal());
    EXPECT_TRUE (plot.isPaintPending());
    EXPECT_TRUE (waitFor ([&] { return plot.frames > before; })) << "the vertical blank brought a frame";
    EXPECT_FALSE (plot.isPaintPending());
}

TEST_F (VisualizerWindow, GlowKeepsFramesComingUntilItsCountdownEnds)
{
    PaintBudget::setSharedDefault (false);
    widget_test::TestWindow window (320, 240);
    CountingVisualizer plot;
    plot.setStyle (makeVisualizerStyle());
    window.show (plot, {0, 0, 320, 240});

    plot.setTimeTraces (sineTrace (2048, 4), sineTrace (2048, 4, 0.5f));
    const auto start = plot.frames;
    EXPECT_TRUE (waitFor ([&] { return plot.getPrimaryGlow().framesRemaining == 0; }))
        << "frames came by themselves until the glow had faded";
    EXPECT_GE (plot.frames - start, GlowLayer::framesAfterChange);
    EXPECT_TRUE (plot.getPrimaryGlow().phosphor.isValid());
}
