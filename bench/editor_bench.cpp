// What the open plug-in window costs: opening it, one timer tick while streaming, and a whole frame at the
// initial size with the glow. The window is painted in software into an image, as the renderer does it.
#include "TemporaryConfigHome.h"
#include "editor/PluginProcessorEditor.h"
#include "settings/ThemeSettingsFile.h"
#include "ui_core/tokens/ThemeSettings.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// The plug-in's per-user folders and settings stay out of the user's configuration.
const TemporaryConfigHome configHome;

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

/** A processor whose ring is full of a 100 Hz sine (sidechain) and its tanh (main input). */
std::unique_ptr<PluginAudioProcessor> makeStreamingProcessor()
{
    auto processor = std::make_unique<PluginAudioProcessor>();
    processor->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (4, 512);
    juce::MidiBuffer midi;
    double phase = 0.0;

    for (int done = 0; done < CaptureRing::capacity; done += 512)
    {
        for (int i = 0; i < 512; ++i, phase += 2.0 * juce::MathConstants<double>::pi * 100.0 / 48000.0)
        {
            const auto x = (float) std::sin (phase);
            buffer.setSample (0, i, std::tanh (3.0f * x));
            buffer.setSample (1, i, std::tanh (3.0f * x));
            buffer.setSample (2, i, x);
            buffer.setSample (3, i, x);
        }

        processor->processBlock (buffer, midi);
    }

    return processor;
}

std::unique_ptr<PluginProcessorEditor> openEditor (PluginAudioProcessor& processor)
{
    std::unique_ptr<PluginProcessorEditor> editor (
        dynamic_cast<PluginProcessorEditor*> (processor.createEditor()));
    editor->stopTimer(); // the benchmark drives the ticks
    return editor;
}

void paintWindow (juce::Component& window, juce::Image& target)
{
    juce::Graphics g (target);
    window.paintEntireComponent (g, false);
}

double msPerIteration (benchmark::State& state, double totalMs)
{
    return state.iterations() > 0 ? totalMs / (double) state.iterations() : 0.0;
}

// Construction to first paint at 700 x 550. The counters split it; the first open in the process also
// loads the typefaces and fills the glyph caches, and is reported on its own.
void openingTheEditor (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto processor = makeStreamingProcessor();
    juce::Image image (juce::Image::ARGB, 700, 550, true);
    static double firstConstructMs = -1.0, firstPaintMs = -1.0;
    double constructMs = 0.0, paintMs = 0.0;

    for (auto _ : state)
    {
        const auto start = nowMs();
        auto editor = openEditor (*processor);
        const auto constructed = nowMs();
        paintWindow (*editor, image);
        const auto painted = nowMs();

        constructMs += constructed - start;
        paintMs += painted - constructed;

        if (firstConstructMs < 0.0)
        {
            firstConstructMs = constructed - start;
            firstPaintMs = painted - constructed;
        }

        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }

    state.counters["construct_ms"] = msPerIteration (state, constructMs);
    state.counters["first_paint_ms"] = msPerIteration (state, paintMs);
    state.counters["process_first_construct_ms"] = firstConstructMs;
    state.counters["process_first_paint_ms"] = firstPaintMs;
}
BENCHMARK (openingTheEditor)->Unit (benchmark::kMillisecond)->Iterations (20);

// The copy of the newest 2 x 131072 pairs alone, for comparison with the whole tick.
void ringCopy (benchmark::State& state)
{
    auto processor = makeStreamingProcessor();
    std::vector<double> x ((size_t) CaptureRing::capacity), y ((size_t) CaptureRing::capacity);

    for (auto _ : state)
    {
        processor->captureRing.readLatest (x.data(), y.data(), CaptureRing::capacity);
        benchmark::DoNotOptimize (x.data());
    }
}
BENCHMARK (ringCopy)->Unit (benchmark::kMillisecond);

// One streaming tick: ring copy, alignment and gains, 2048 transfer points and a repaint request.
void timerTickWhileStreaming (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto processor = makeStreamingProcessor();
    auto editor = openEditor (*processor);

    for (auto _ : state)
        editor->timerCallback();
}
BENCHMARK (timerTickWhileStreaming)->Unit (benchmark::kMillisecond);

// One frame of the open window at 700 x 550 with glow, streaming: a third of a timer tick (the timer runs
// every 50 ms, frames every 16.7 ms) and a paint of the whole window. The plot's own paint time and
// whether it fell back to its degraded glow are reported alongside.
void frame (benchmark::State& state, bool glow)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto theme = ui_core::ThemeSettings::get().values();
    theme.glowEnabled = glow;
    ui_core::ThemeSettings::get().set (theme);
    saveThemeSettings (theme); // the editor reads the theme from its settings file

    // Start with the full glow, whatever an earlier window left behind; the counters say whether the
    // window had to give it up.
    ui_core::PaintBudget::setSharedDefault (false);
    auto processor = makeStreamingProcessor();
    auto editor = openEditor (*processor);
    auto& plot = dynamic_cast<ui_core::WaveformVisualizer&> (*editor->findChildWithID ("plot"));
    juce::Image image (juce::Image::ARGB, 700, 550, true);
    int frame = 0;

    for (auto _ : state)
    {
        if (frame++ % 3 == 0)
            editor->timerCallback();

        paintWindow (*editor, image);
    }

    state.counters["plot_paint_avg_ms"] = plot.getPaintBudget().averageMs();
    state.counters["glow_degraded"] = plot.isDegraded() ? 1.0 : 0.0;
}
BENCHMARK_CAPTURE (frame, withGlow, true)->Unit (benchmark::kMillisecond);

// The same without the glow, to show the glow's share.
BENCHMARK_CAPTURE (frame, withoutGlow, false)->Unit (benchmark::kMillisecond);
} // namespace
