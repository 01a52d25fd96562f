// The plot's frame cost: full paints of the default window's plot (700 x 482, plot 672 x 470) into a
// software image, the glow pipeline's phases on their own beside the plain loops they must equal, and
// the data builders of the editor's timer. A summary after the table gives the ratios and the
// pipeline's own per-phase report.
#include "ui_core/visualizer/GlowKernels.h"
#include "ui_core/visualizer/GlowReport.h"
#include "ui_core/visualizer/PlotData.h"
#include "ui_core/visualizer/PlotGeometry.h"
#include "ui_core/visualizer/TracePaths.h"
#include "ui_core/visualizer/WaveformVisualizer.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <time.h>

namespace
{
constexpr int plotWidth = 700, plotHeight = 482;
constexpr int phosphorWidth = 386, phosphorHeight = 285; // half of the plot plus the glow margin
constexpr double pi = juce::MathConstants<double>::pi;

/** CPU time of the calling thread: frame costs that other processes on a shared machine do not inflate. */
double threadCpuMs()
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec * 1000.0 + (double) now.tv_nsec / 1.0e6;
}

/** A 100 Hz sine at 48 kHz through tanh (drive 3), as X and Y. */
double sineAt (int i)
{
    return std::sin (2.0 * pi * 100.0 * i / 48000.0 + 0.1);
}

ui_core::TransferPoints livePoints()
{
    ui_core::TransferPoints points;
    for (int i = 0; i < ui_core::liveTransferPointCount; ++i)
        points.push_back ({sineAt (i), std::tanh (3.0 * sineAt (i))});
    return points;
}

ui_core::TransferPoints frozenCurve()
{
    ui_core::TransferPoints points;
    for (int i = 0; i < 16384; ++i)
    {
        const auto x = 2.0 * i / 16383.0 - 1.0;
        points.push_back ({x, std::tanh (3.0 * x) / std::tanh (3.0)});
    }
    return points;
}

ui_core::TimeTraces scopeTraces (int length)
{
    ui_core::TimeTraces traces;
    for (int i = 0; i < length; ++i)
    {
        traces.x.push_back ((float) sineAt (i));
        traces.y.push_back ((float) std::tanh (3.0 * sineAt (i)));
    }
    return traces;
}

enum class Scene
{
    empty,
    transferLive,
    transferScatter,
    transferFrozen,
    scope8k
};

/** The last full report the glow pipeline wrote during each benchmark, for the summary. */
std::map<std::string, std::string>& pipelineReports()
{
    static std::map<std::string, std::string> reports;
    return reports;
}

/** Full paints of one scene: every iteration is one frame, as the window's repaint would draw it. The
    counters give the median and 90th percentile frame in CPU time, and show that the background and
    overlays were rendered once and then drawn from their caches. */
void fullPaint (benchmark::State& state, std::string name, Scene scene, bool glow, bool newDataEveryFrame)
{
    ui_core::PaintBudget::setSharedDefault (false);
    std::ostringstream reportText;
    ui_core::GlowReport::instance().setOutput (reportText);

    ui_core::WaveformVisualizer plot;
    auto style = ui_core::makeVisualizerStyle();
    style.glowEnabled = glow;
    plot.setStyle (style);
    plot.setSize (plotWidth, plotHeight);
    plot.setScatter (scene == Scene::transferScatter);

    if (scene == Scene::scope8k)
    {
        auto traces = scopeTraces (8192);
        plot.setTimeTraces (std::move (traces.x), std::move (traces.y));
    }
    else if (scene != Scene::empty)
    {
        plot.setPoints (scene == Scene::transferFrozen ? frozenCurve() : livePoints());
    }

    juce::Image target (juce::Image::ARGB, plotWidth, plotHeight, true, juce::SoftwareImageType());
    std::vector<double> frameMs;

    // Two data sets in turn, so that every frame has new data to render (outside the timing).
    auto otherPoints = livePoints();
    auto otherTraces = scopeTraces (8192);
    for (auto& p : otherPoints)
        p.y *= 0.9;
    for (auto& y : otherTraces.y)
        y *= 0.9f;

    for (auto _ : state)
    {
        if (newDataEveryFrame)
        {
            state.PauseTiming();
            if (scene == Scene::scope8k)
            {
                auto traces = otherTraces;
                otherTraces = {plot.getTimeX(), plot.getTimeY()};
                plot.setTimeTraces (std::move (traces.x), std::move (traces.y));
            }
            else
            {
                auto points = otherPoints;
                otherPoints = plot.getPoints();
                plot.setPoints (std::move (points));
            }
            state.ResumeTiming();
        }

        // Every frame runs the whole pipeline: on a busy machine slow wall-clock frames would otherwise
        // switch it to its cheaper degraded mode.
        plot.getPaintBudget().restart (false);
        const auto start = threadCpuMs();
        {
            juce::Graphics g (target);
            plot.paintEntireComponent (g, false);
        }
        frameMs.push_back (threadCpuMs() - start);
    }

    std::sort (frameMs.begin(), frameMs.end());
    state.counters["median_cpu_ms"] = frameMs[frameMs.size() / 2];
    state.counters["p90_cpu_ms"] = frameMs[frameMs.size() * 9 / 10];
    state.counters["background_renders"] = plot.getBackgroundCache().getRenderCount();
    state.counters["overlay_renders"] = plot.getOverlayCache().getRenderCount();

    const auto text = reportText.str();
    const auto lastReport = text.rfind ("=== Glow");
    if (lastReport != std::string::npos)
        pipelineReports()[name] = text.substr (lastReport);

    ui_core::GlowReport::instance().setOutput (std::cout);
    ui_core::PaintBudget::setSharedDefault (false);
}

//==============================================================================
// The phases on their own, at the default plot's phosphor size.

struct Pixels
{
    Pixels()
        : bytes ((size_t) phosphorWidth * phosphorHeight * 4)
    {
        std::mt19937 random (7);
        for (auto& b : bytes)
            b = (uint8_t) (random() & 0xff);
    }

    ui_core::PixelRows rows() { return {bytes.data(), phosphorWidth, phosphorHeight, phosphorWidth * 4}; }

    std::vector<uint8_t> bytes;
};

template <void (*decay) (ui_core::PixelRows) noexcept>
void decayPhase (benchmark::State& state)
{
    Pixels image;
    for (auto _ : state)
    {
        decay (image.rows());
        benchmark::DoNotOptimize (image.bytes.data());
    }
}

template <void (*accumulate) (ui_core::PixelRows, ui_core::PixelRows, int) noexcept>
void accumulatePhase (benchmark::State& state)
{
    Pixels image, trace;
    for (auto _ : state)
    {
        accumulate (image.rows(), trace.rows(), 135);
        benchmark::DoNotOptimize (image.bytes.data());
    }
}

void blurPhase (benchmark::State& state)
{
    Pixels image;
    ui_core::BlurBuffers buffers;
    for (auto _ : state)
    {
        ui_core::blurPixels (image.rows(), buffers);
        benchmark::DoNotOptimize (image.bytes.data());
    }
}

void blurPhaseReference (benchmark::State& state)
{
    Pixels image;
    for (auto _ : state)
    {
        ui_core::reference::blurPixels (image.rows());
        benchmark::DoNotOptimize (image.bytes.data());
    }
}

/** The composite's resampling of the whole phosphor to the plot's display pixels (700 x 482). */
template <bool plain>
void resamplePhase (benchmark::State& state)
{
    Pixels source;
    std::vector<uint8_t> target ((size_t) plotWidth * plotHeight * 4);
    const ui_core::PixelRows destination{target.data(), plotWidth, plotHeight, plotWidth * 4};
    const ui_core::PixelArea all{0, 0, plotWidth, plotHeight};
    ui_core::ResampleBuffers buffers;
    buffers.setColumns (plotWidth, 17.75, 0.5, phosphorWidth);
    buffers.setRows (plotHeight, 21.75, 0.5, phosphorHeight);

    for (auto _ : state)
    {
        if constexpr (plain)
            ui_core::reference::resamplePixels (source.rows(), destination, buffers.columns, buffers.rows,
                                                all);
        else
            ui_core::resamplePixels (source.rows(), destination, buffers, all);

        benchmark::DoNotOptimize (target.data());
    }
}

/** The trace render step: clear the scratch area and stroke the path at half scale, simplified as the
    pipeline does it or, for comparison, every point as built. */
void traceRenderPhase (benchmark::State& state, Scene scene, bool simplified)
{
    const auto bounds = ui_core::computePlotBounds (ui_core::makeVisualizerStyle(), plotWidth, plotHeight);
    juce::Path path;

    if (scene == Scene::scope8k)
        ui_core::buildScopePath (path, scopeTraces (8192).x, bounds.plot);
    else
        ui_core::buildTransferPath (path, scene == Scene::transferFrozen ? frozenCurve() : livePoints(),
                                    bounds.plot, scene == Scene::transferScatter);

    const auto region = bounds.plot.expanded (50.0f);
    juce::Image scratch (juce::Image::ARGB, phosphorWidth, phosphorHeight, false, juce::SoftwareImageType());

    for (auto _ : state)
    {
        scratch.clear (scratch.getBounds());
        juce::Graphics g (scratch);
        g.addTransform (juce::AffineTransform::translation (-region.getX(), -region.getY()).scaled (0.5f));

        if (simplified)
        {
            ui_core::strokeTrace (g, path, juce::Colours::red, 2.75f);
        }
        else
        {
            g.setColour (juce::Colours::red);
            g.strokePath (path, juce::PathStrokeType (2.75f, juce::PathStrokeType::curved,
                                                      juce::PathStrokeType::rounded));
        }
    }
}

/** The composite step as one smooth, stretched draw of the whole phosphor by the graphics context: what
    the pipeline's own resample of the lit tiles replaces (its time is in the pipeline's report). */
void stretchedDrawPhase (benchmark::State& state)
{
    const auto bounds = ui_core::computePlotBounds (ui_core::makeVisualizerStyle(), plotWidth, plotHeight);
    const auto region = bounds.plot.expanded (50.0f);
    juce::Image phosphor (juce::Image::ARGB, phosphorWidth, phosphorHeight, true);
    {
        juce::Graphics g (phosphor);
        g.setColour (juce::Colours::red.withAlpha (0.5f));
        g.fillEllipse (phosphor.getBounds().toFloat());
    }
    juce::Image target (juce::Image::ARGB, plotWidth, plotHeight, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (target);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (phosphor, region, juce::RectanglePlacement::stretchToFit);
    }
}

//==============================================================================
// The builders the editor's 50 ms timer runs on the newest 131072 captured pairs.

struct Capture
{
    explicit Capture (bool silentSidechain)
    {
        for (int i = 0; i < 131072; ++i)
        {
            x.push_back (silentSidechain ? 0.0 : sineAt (i));
            y.push_back (std::tanh (3.0 * sineAt (i)));
        }
    }

    std::vector<double> x, y;
};

void livePointsBuilder (benchmark::State& state)
{
    const Capture capture (false);
    const auto alignment = ui_core::SignalAlignment::from (12.5, 3.0, -6.0, 0.0);

    for (auto _ : state)
        benchmark::DoNotOptimize (ui_core::buildLiveTransferPoints (capture.x, capture.y, alignment));
}

void timeTracesBuilder (benchmark::State& state, bool silentSidechain)
{
    const Capture capture (silentSidechain);
    const auto alignment = ui_core::SignalAlignment::from (12.5, 3.0, -6.0, 0.0);

    for (auto _ : state)
        benchmark::DoNotOptimize (ui_core::buildTimeTraces (capture.x, capture.y, alignment, 8192));
}

//==============================================================================
/** Prints the table as usual, then the ratios and the pipeline's own reports. */
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
            adjustedTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        auto& out = GetOutputStream();
        out << "\nVectorised phases against the plain loops they equal (reference time / vectorised time):\n";

        for (const auto* phase : {"decay", "accumulate", "blur", "resample"})
        {
            const auto fast = adjustedTimes.find (std::string ("phase/") + phase);
            const auto plain = adjustedTimes.find (std::string ("phase/") + phase + "/reference");
            if (fast != adjustedTimes.end() && plain != adjustedTimes.end() && fast->second > 0.0)
                out << "  " << phase << ": " << fast->second << " us vectorised, " << plain->second
                    << " us plain, " << plain->second / fast->second << " x\n";
        }

        for (const auto& [name, report] : pipelineReports())
            out << "\nThe pipeline's own report during " << name << ":\n" << report;
    }

private:
    std::map<std::string, double> adjustedTimes; // in each benchmark's own time unit
};

void registerBenchmarks()
{
    struct FullPaint
    {
        const char* name;
        Scene scene;
        bool glow;
        bool newDataEveryFrame = false; // otherwise the data of the first frame stay, as when frozen
    };

    const FullPaint paints[] = {
        {"paint/transfer_live_glow", Scene::transferLive, true},
        {"paint/transfer_live_glow/new_points_every_frame", Scene::transferLive, true, true},
        {"paint/transfer_scatter_glow", Scene::transferScatter, true},
        {"paint/transfer_scatter_glow/new_points_every_frame", Scene::transferScatter, true, true},
        {"paint/transfer_frozen_glow", Scene::transferFrozen, true},
        {"paint/scope_8k_glow", Scene::scope8k, true},
        {"paint/scope_8k_glow/new_traces_every_frame", Scene::scope8k, true, true},
        {"paint/transfer_live_no_glow", Scene::transferLive, false},
        {"paint/background_and_overlays_only", Scene::empty, false},
        {"paint/scope_8k_no_glow", Scene::scope8k, false},
    };

    for (const auto& p : paints)
        benchmark::RegisterBenchmark (p.name, fullPaint, std::string (p.name), p.scene, p.glow,
                                      p.newDataEveryFrame)
            ->Unit (benchmark::kMillisecond)
            ->MinTime (2.0);

    benchmark::RegisterBenchmark ("data/live_points", livePointsBuilder)->Unit (benchmark::kMicrosecond);
    benchmark::RegisterBenchmark ("data/time_traces_8k", timeTracesBuilder, false)
        ->Unit (benchmark::kMicrosecond);
    benchmark::RegisterBenchmark ("data/time_traces_8k/silent_sidechain", timeTracesBuilder, true)
        ->Unit (benchmark::kMicrosecond);

    benchmark::RegisterBenchmark ("phase/decay", decayPhase<&ui_core::decayPixels>)
        ->Unit (benchmark::kMicrosecond);
    benchmark::RegisterBenchmark ("phase/decay/reference", decayPhase<&ui_core::reference::decayPixels>)
        ->Unit (benchmark::kMicrosecond);
    benchmark::RegisterBenchmark ("phase/accumulate", accumulatePhase<&ui_core::accumulatePixels>)
        ->Unit (benchmark::kMicrosecond);
    benchmark::RegisterBenchmark ("phase/accumulate/reference",
                                  accumulatePhase<&ui_core::reference::accumulatePixels>)
        ->Unit (benchmark::kMicrosecond);
    benchmark::RegisterBenchmark ("phase/blur", blurPhase)->Unit (benchmark::kMicrosecond);
    benchmark::RegisterBenchmark ("phase/blur/reference", blurPhaseReference)->Unit (benchmark::kMicrosecond);
    struct TraceRender
    {
        const char* name;
        Scene scene;
    };

    for (const auto& t : {TraceRender{"phase/trace_render/transfer_live", Scene::transferLive},
                          TraceRender{"phase/trace_render/transfer_scatter", Scene::transferScatter},
                          TraceRender{"phase/trace_render/transfer_frozen", Scene::transferFrozen},
                          TraceRender{"phase/trace_render/scope_8k", Scene::scope8k}})
    {
        benchmark::RegisterBenchmark (t.name, traceRenderPhase, t.scene, true)
            ->Unit (benchmark::kMicrosecond);
        benchmark::RegisterBenchmark ((std::string (t.name) + "/every_point").c_str(), traceRenderPhase,
                                      t.scene, false)
            ->Unit (benchmark::kMicrosecond);
    }

    benchmark::RegisterBenchmark ("phase/resample", resamplePhase<false>)->Unit (benchmark::kMicrosecond);
    benchmark::RegisterBenchmark ("phase/resample/reference", resamplePhase<true>)
        ->Unit (benchmark::kMicrosecond);
    benchmark::RegisterBenchmark ("phase/composite/context_stretched_draw", stretchedDrawPhase)
        ->Unit (benchmark::kMicrosecond);
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    registerBenchmarks();
    benchmark::Initialize (&argc, argv);

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
