/*
 * Builds the sheet's plot pictures by replaying the editor's timer on a WaveformVisualizer
 * offline. Capture synthesizes a sine and its tanh-processed copy once, and ringAt slices it the
 * way the editor's ring buffer would look after a given number of 50 ms ticks. makePlot configures
 * one visualizer from a PlotSetup, then either feeds it a fresh slice per tick or sets a frozen
 * fit once. In both cases it paints a frame into a throwaway image framesBeforeSnapshot times, so
 * the plot's afterglow state has built up before the sheet takes its picture.
 */
#include "PlotCatalogue.h"

#include "BuiltinDevices.h"
#include "TestSignal.h"

#include "estimation/Estimation.h"
#include "ui_core/tokens/DesignTokens.h"
#include "ui_core/visualizer/WaveformVisualizer.h"

namespace gallery
{
namespace
{
    constexpr double sampleRate = 48000.0;
    // The ring holds 2^17 X/Y pairs, and every slice from ringAt is exactly this long.
    constexpr int ringPairs = 131072;
    constexpr int samplesPerTimerTick = 2400; // the editor's 50 ms timer at 48 kHz
    constexpr int framesBeforeSnapshot = 40;
    constexpr int plotWidth = 370, plotHeight = 255;

    /** A 100 Hz sine at 0 dBFS (X) and what a tanh device makes of it (Y), long enough for every tick. */
    struct Capture
    {
        Capture()
        {
            // Enough samples for the initial full ring plus one tick's advance per frame: 131072 +
            // 2400 * 40 = 227072.
            const auto total = ringPairs + samplesPerTimerTick * framesBeforeSnapshot;
            const auto sine = generateSine (100.0, 0.0, sampleRate, total);
            // A single device instance processes the whole sine in order, sample by sample, as a
            // stream would pass through it.
            auto device = createBuiltinDevice ("tanh", defaultTanhDrive);

            for (const auto sample : sine)
            {
                x.push_back (sample);
                y.push_back (device->process (sample));
            }
        }

        /** The ring's content after `ticks` timer ticks: the newest ringPairs pairs. */
        std::pair<std::vector<double>, std::vector<double>> ringAt (int ticks) const
        {
            // Each tick moves the window 2400 samples further on: tick 0 covers samples [0,
            // 131072) and tick 1 covers [2400, 133472). ticks may not exceed framesBeforeSnapshot,
            // or the iterators run past the capture's end.
            const auto end = x.begin() + ringPairs + ticks * samplesPerTimerTick;
            const auto yEnd = y.begin() + ringPairs + ticks * samplesPerTimerTick;
            return {{end - ringPairs, end}, {yEnd - ringPairs, yEnd}};
        }

        std::vector<double> x, y;
    };

    const Capture& capture()
    {
        // A function-local static, built on the first call only, so every plot reuses the same
        // 227072-sample capture instead of regenerating it.
        static const Capture shared;
        return shared;
    }

    enum class Feed
    {
        livePoints,
        frozenFit,
        timeScope
    };

    // The member order matters, because addPlotSection builds setups with designated initializers,
    // and those must name members in declaration order.
    struct PlotSetup
    {
        Feed feed = Feed::livePoints;
        bool scatter = false;
        bool glow = true;
        float gridStrength = ui_core::gridStrength::faint;
    };

    /** Paints a frame into a throwaway image, as the window would on a vertical blank. The sheet shows the
        full glow, however slowly this machine renders it. */
    void paintFrame (ui_core::WaveformVisualizer& plot)
    {
        plot.getPaintBudget().restart (false);
        // The image is created cleared to transparent and discarded after this call. Only what
        // painting leaves behind in the plot, such as its accumulated glow, is kept.
        juce::Image frame (juce::Image::ARGB, plot.getWidth(), plot.getHeight(), true);
        juce::Graphics g (frame);
        plot.paintEntireComponent (g, false);
    }

    /** The editor's timer: new data every tick, and a frame after each. */
    void feed (ui_core::WaveformVisualizer& plot, Feed source, int ticks)
    {
        const auto alignment = ui_core::SignalAlignment::from (0.0, 0.0, 0.0, 0.0);

        for (int tick = 0; tick < ticks; ++tick)
        {
            // Each tick sees a slice that is one tick newer than the last, so the plot receives
            // the sliding data it would get live.
            const auto [x, y] = capture().ringAt (tick);

            if (source == Feed::timeScope)
            {
                auto traces = ui_core::buildTimeTraces (x, y, alignment, 2048);
                plot.setTimeTraces (std::move (traces.x), std::move (traces.y));
            }
            else
            {
                plot.setPoints (ui_core::buildLiveTransferPoints (x, y, alignment));
                // Points and time traces are alternatives; clearing the traces keeps a transfer
                // plot from also drawing the scope.
                plot.clearTimeTraces();
            }

            paintFrame (plot);
        }
    }

    /** A Mean fit of the whole capture, shown as the editor shows a frozen table. */
    void showFrozenFit (ui_core::WaveformVisualizer& plot)
    {
        // Only the first ring window, the tick-0 slice, is fitted.
        const auto [x, y] = capture().ringAt (0);
        const auto fit = estimateTransferFunction (x, y, 16, Estimator::Mean);
        // The smoothed bins are mapped onto the input range from -1 to 1.
        plot.setPoints (ui_core::buildFrozenTransferPoints (fit.smoothedBins, -1.0, 1.0));

        // No new data arrives here; the frames are repeated only so the glow can build up on the
        // frozen curve.
        for (int frame = 0; frame < framesBeforeSnapshot; ++frame)
            paintFrame (plot);
    }

    // Plots default to 370 x 255. Only the last row overrides this, with the window's size.
    std::unique_ptr<juce::Component> makePlot (PlotSetup setup, int width = plotWidth,
                                               int height = plotHeight)
    {
        auto plot = std::make_unique<ui_core::WaveformVisualizer>();
        auto style = ui_core::makeVisualizerStyle();
        style.glowEnabled = setup.glow;
        plot->setStyle (style);
        plot->setScatter (setup.scatter);
        plot->setGridStrength (setup.gridStrength);
        plot->setSize (width, height);

        if (setup.feed == Feed::frozenFit)
            showFrozenFit (*plot);
        else
            feed (*plot, setup.feed, framesBeforeSnapshot);

        return plot;
    }

    Showcase showcase (const juce::String& caption, PlotSetup setup)
    {
        // The setup is captured by value, so every showcase keeps its own configuration and builds
        // a new plot when the sheet calls make.
        return {caption, [setup] { return makePlot (setup); }};
    }
} // namespace

void addPlotSection (GallerySheet& sheet, const juce::String& title)
{
    // false leaves out the state-name heading, because this section holds only showcase rows.
    sheet.addSection (title, ui_core::palette().background, false);

    // An empty setup means the defaults: live points, segments, glow on and a faint grid.
    sheet.addShowcaseRow ({showcase ("Segments, glow", {}), showcase ("Scatter, glow", {.scatter = true}),
                           showcase ("Segments, no glow", {.glow = false})});

    sheet.addShowcaseRow (
        {showcase ("Scatter, no glow", {.scatter = true, .glow = false}),
         showcase ("Grid Medium, no glow", {.glow = false, .gridStrength = ui_core::gridStrength::medium}),
         showcase ("Grid Strong, no glow", {.glow = false, .gridStrength = ui_core::gridStrength::strong})});

    sheet.addShowcaseRow ({showcase ("Frozen Mean fit, glow", {.feed = Feed::frozenFit}),
                           showcase ("Frozen Mean fit, scatter", {.feed = Feed::frozenFit, .scatter = true}),
                           showcase ("Time scope, glow", {.feed = Feed::timeScope})});

    // A single-item row, because the plot at the window's size is about as wide as two or three of
    // the plots in the rows above.
    sheet.addShowcaseRow ({{"Time scope at the window's size (700 x 482), glow, grid Medium", [] {
                                return makePlot (
                                    {.feed = Feed::timeScope, .gridStrength = ui_core::gridStrength::medium},
                                    700, 482);
                            }}});
}
} // namespace gallery
