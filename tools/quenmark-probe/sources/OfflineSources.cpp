/*
 * Fills a Recording from one of three sources: a built-in device, a pair of audio files or a
 * plug-in. The device and plug-in sources play the same generated test signal and record its
 * lead-in length. The file source takes both signals from channel 0 of the files, as they are.
 */
#include "sources/OfflineSources.h"

#include "sources/AudioFiles.h"
#include "sources/PluginHost.h"
#include "sources/PluginParameters.h"
#include "TestSignal.h"

#include <iostream>

namespace
{
juce::String describeSignal (const MeasureSettings& s)
{
    // The Recording's signal text for the two generated sources.
    return juce::String (s.frequency) + " Hz sine at " + juce::String (s.levelDb) + " dBFS, " +
           juce::String (s.sampleRate) + " Hz";
}
} // namespace

std::vector<float> generateTestSignal (const MeasureSettings& s)
{
    auto signal = generateBroadbandLeadIn (s.levelDb);
    // The sine's length is rounded from seconds: 2.5 s at 48000 Hz gives 120000 samples after the
    // lead-in.
    const auto sine =
        generateSine (s.frequency, s.levelDb, s.sampleRate, juce::roundToInt (s.seconds * s.sampleRate));
    signal.insert (signal.end(), sine.begin(), sine.end());
    return signal;
}

juce::Result recordBuiltin (const MeasureSettings& s, Recording& recording)
{
    auto device = createBuiltinDevice (s.builtinName, s.drive);
    recording.sampleRate = s.sampleRate;
    recording.device = device->describe();
    recording.signal = describeSignal (s);
    recording.input = generateTestSignal (s);
    recording.leadInLength = broadbandLeadInLength;
    recording.output.resize (recording.input.size());

    // One sample at a time, so output lines up sample for sample with input.
    for (size_t i = 0; i < recording.input.size(); ++i)
        recording.output[i] = (float) device->process (recording.input[i]);

    return juce::Result::ok();
}

juce::Result recordFiles (const MeasureSettings& s, Recording& recording)
{
    AudioFileContent input, output;

    if (auto r = readAudioFile (s.inputFile, input); r.failed())
        return r;

    if (auto r = readAudioFile (s.outputFile, output); r.failed())
        return r;

    // The rates must match exactly: 44100 Hz against 48000 Hz fails here.
    if (input.sampleRate != output.sampleRate)
        return juce::Result::fail ("the recordings have different sample rates (" +
                                   juce::String (input.sampleRate) + " Hz and " +
                                   juce::String (output.sampleRate) + " Hz)");

    if (input.samples.getNumSamples() != output.samples.getNumSamples())
        return juce::Result::fail ("the recordings have different lengths (" +
                                   juce::String (input.samples.getNumSamples()) + " and " +
                                   juce::String (output.samples.getNumSamples()) + " samples)");

    const auto n = (size_t) input.samples.getNumSamples();
    recording.sampleRate = input.sampleRate;
    recording.device = s.outputFile.getFileName() + " against " + s.inputFile.getFileName();
    recording.signal = "recorded at " + juce::String (input.sampleRate) + " Hz";
    // Only the first channel of each file is kept.
    recording.input.assign (input.samples.getReadPointer (0), input.samples.getReadPointer (0) + n);
    recording.output.assign (output.samples.getReadPointer (0), output.samples.getReadPointer (0) + n);
    return juce::Result::ok();
}

juce::Result recordPlugin (const MeasureSettings& s, Recording& recording)
{
    LoadedPlugin loaded;

    if (auto r = loadPlugin (s.pluginPath, s.sampleRate, s.blockSize, loaded); r.failed())
        return r;

    auto& plugin = loaded.instance;

    if (auto r = preparePlugin (*plugin, s.sampleRate, s.blockSize); r.failed())
        return r;

    // Between preparing and the first block: the one moment every format keeps what is set.
    juce::String log;

    // prepareToPlay has already run, so a failure here releases the plug-in's resources before
    // returning.
    if (auto r = setPluginParameters (loaded, s.pluginParameters, log); r.failed())
    {
        plugin->releaseResources();
        return r;
    }

    // The parameter log is printed only once setting the parameters has succeeded.
    std::cerr << log;
    recording.sampleRate = s.sampleRate;
    recording.device = "plug-in " + plugin->getName();
    recording.signal = describeSignal (s);
    recording.input = generateTestSignal (s);
    recording.leadInLength = broadbandLeadInLength;
    // processThroughPreparedPlugin releases the plug-in's resources when it is done, so the
    // success path needs no releaseResources of its own.
    processThroughPreparedPlugin (*plugin, recording.input, s.blockSize, recording.output);
    return juce::Result::ok();
}
