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
        blankOfLastFrame = blanks;
        WaveformVisualizer::paint (g);
    }

    int frames = 0;
    int blanks = 0; // vertical blanks of the display seen so far
    int blankOfLastFrame = 0;

private:
    juce::VBlankAttachment blankCounter{this, [this] { ++blanks; }};
};

/** Runs the message loop until the plot asks for no frame and the display has gone through this many
    vertical blanks without it painting one: the plot rests. (A busy X server may hold a requested frame
    back for many blanks, hence both.) */
bool waitUntilResting (CountingVisualizer& plot, int blanks = 40)
{
    return pumpUntil ([&]
                      { return ! plot.isPaintPending() && plot.blanks - plot.blankOfLastFrame >= blanks; });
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

TEST_F (VisualizerWindow, AGlowThatHasSettledStopsTheFramesUntilSomethingChanges)
{
    PaintBudget::setSharedDefault (false);
    widget_test::TestWindow window (320, 240);
    CountingVisualizer plot;
    plot.setStyle (makeVisualizerStyle());
    window.show (plot, {0, 0, 320, 240});

    // A frozen curve: nothing new arrives, the glow fades to its rest and the frames stop.
    plot.setPoints (diagonal (400));
    const auto start = plot.frames;
    ASSERT_TRUE (waitUntilResting (plot)) << "the glow kept asking for frames with nothing changing";
    EXPECT_GE (plot.frames - start, GlowLayer::framesAfterChange) << "the afterglow had its frames first";
    // At its full rest; or, where slow frames (a loaded machine) switched to the degraded glow, faded out.
    EXPECT_TRUE (plot.getPrimaryGlow().resting || plot.isDegraded());

    auto style = plot.getStyle();
    style.traceColour = juce::Colours::limegreen;

    struct Change
    {
        const char* what;
        std::function<void()> apply;
    };

    const Change changes[] = {
        {"new points", [&] { plot.setPoints (diagonal (401)); }},
        {"a resize", [&] { plot.setSize (300, 220); }},
        {"a theme change", [&] { plot.setStyle (style); }},
        {"the scatter display", [&] { plot.setScatter (true); }},
        {"the time scope", [&] { plot.setTimeTraces (sineTrace (1024, 3), sineTrace (1024, 3, 0.5f)); }},
    };

    for (const auto& change : changes)
    {
        const auto before = plot.frames;
        change.apply();

        // More than the one repaint of the change itself: the glow moves again, then settles again.
        EXPECT_TRUE (pumpUntil ([&] { return plot.frames >= before + 2; }))
            << "frames came again after " << change.what;
        EXPECT_TRUE (waitUntilResting (plot)) << "the plot came to rest again after " << change.what;
    }

    // A stronger grid is one repaint of a settled glow.
    const auto before = plot.frames;
    plot.setGridStrength (gridStrength::strong);
    EXPECT_TRUE (pumpUntil ([&] { return plot.frames > before; })) << "the grid change was painted";
    EXPECT_TRUE (waitUntilResting (plot));
}
