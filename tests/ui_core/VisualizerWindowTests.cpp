#include "MessageLoop.h"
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
    ASSERT_TRUE (pumpUntil ([&] { return ! plot.isPaintPending() && plot.frames > 0; }));

    const auto before = plot.frames;
    plot.setPoints (diagonal());
    EXPECT_TRUE (plot.isPaintPending());
    EXPECT_TRUE (pumpUntil ([&] { return plot.frames > before; })) << "the vertical blank brought a frame";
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
    EXPECT_TRUE (pumpUntil ([&] { return plot.getPrimaryGlow().framesRemaining == 0; }))
        << "frames came by themselves until the glow had faded";
    EXPECT_GE (plot.frames - start, GlowLayer::framesAfterChange);
    EXPECT_TRUE (plot.getPrimaryGlow().phosphor.isValid());
}
