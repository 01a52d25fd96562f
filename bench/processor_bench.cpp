// Cost per sample of the audio thread's work, beside a plain copy of the same buffers in the same run.
#include "TemporaryConfigHome.h"
#include "processor/PluginAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <utility>

namespace
{
constexpr int stereoWithSidechain = 4; // main input on channels 0-1, sidechain on 2-3
constexpr int stereoOnly = 2;

template <typename Sample>
juce::AudioBuffer<Sample> makeNoise (int numChannels, int numSamples)
{
    juce::AudioBuffer<Sample> buffer (numChannels, numSamples);
    juce::Random random (7);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, (Sample) (random.nextDouble() * 2.0 - 1.0));

    return buffer;
}

// items_per_second counts samples per channel, so 1e9 / items_per_second is the CPU time per sample.
void reportPerSample (benchmark::State& state, int blockSize)
{
    state.SetItemsProcessed (state.iterations() * blockSize);
}

template <typename Sample>
void plainCopy (benchmark::State& state, int numChannels)
{
    const auto blockSize = (int) state.range (0);
    const auto source = makeNoise<Sample> (numChannels, blockSize);
    juce::AudioBuffer<Sample> dest (numChannels, blockSize);

    for (auto _ : state)
    {
        for (int channel = 0; channel < numChannels; ++channel)
            std::copy_n (source.getReadPointer (channel), blockSize, dest.getWritePointer (channel));

        benchmark::DoNotOptimize (dest.getWritePointer (0));
        benchmark::ClobberMemory();
    }

    reportPerSample (state, blockSize);
}

// The processor creates the per-user preset folder; the bench keeps it in a throw-away configuration
// folder that lives until the program ends.
void useTemporaryConfigHome()
{
    static const TemporaryConfigHome configHome;
}

template <typename Sample>
void process (benchmark::State& state, bool withSidechain)
{
    const auto blockSize = (int) state.range (0);
    useTemporaryConfigHome();
    PluginAudioProcessor processor;

    if (! withSidechain)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = {juce::AudioChannelSet::stereo(), juce::AudioChannelSet::disabled()};
        layout.outputBuses = {juce::AudioChannelSet::stereo()};
        processor.setBusesLayout (layout);
    }

    processor.prepareToPlay (48000.0, blockSize);
    auto buffer = makeNoise<Sample> (withSidechain ? stereoWithSidechain : stereoOnly, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        benchmark::ClobberMemory();
    }

    reportPerSample (state, blockSize);
}

// Each processing case runs right after the plain copy it is compared with, in the same run.
[[maybe_unused]] const bool registered = []
{
    const std::pair<const char*, void (*) (benchmark::State&)> cases[] = {
        {"BM_PlainCopyFloat_4ch", [] (benchmark::State& s) { plainCopy<float> (s, stereoWithSidechain); }},
        {"BM_FloatWithSidechain", [] (benchmark::State& s) { process<float> (s, true); }},
        {"BM_PlainCopyDouble_4ch", [] (benchmark::State& s) { plainCopy<double> (s, stereoWithSidechain); }},
        {"BM_DoubleWithSidechain", [] (benchmark::State& s) { process<double> (s, true); }},
        {"BM_PlainCopyFloat_2ch", [] (benchmark::State& s) { plainCopy<float> (s, stereoOnly); }},
        {"BM_FloatWithoutSidechain", [] (benchmark::State& s) { process<float> (s, false); }},
        {"BM_DoubleWithoutSidechain", [] (benchmark::State& s) { process<double> (s, false); }},
    };

    for (const auto& [name, run] : cases)
        benchmark::RegisterBenchmark (name, run)->Arg (64)->Arg (512);

    return true;
}();
} // namespace
