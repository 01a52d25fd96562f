#pragma once

#include "measure/Recording.h"

#include <juce_audio_processors/juce_audio_processors.h>

class PluginAudioProcessor;

/** The fit settings a measurement hands to the processor through its parameters. */
struct FitSettings
{
    int algorithmIndex = 1; // captureAlgorithm: 0 ODR, 1 Mean
    int lengthIndex = 2;    // captureLength: 16k, 32k, 64k, 128k
    int smoothing = 50;
    double latencyX = 0.0;
    double latencyY = 0.0;
};

/** Sets a parameter of the processor to a plain (denormalised) value, as a host's automation would. */
void setParameter (juce::AudioProcessor& processor, const juce::String& id, double plainValue);

/** Plays the recording through the processor block by block, as a host does: the device's output on
    the main input (bus 0), the device's input on the sidechain (bus 1). Fails if the processor does
    not accept the layout or does not see the sidechain. */
juce::Result playThroughProcessor (PluginAudioProcessor& processor, const Recording& recording,
                                   int blockSize);

/** Snapshots the processor's capture, starts its refit and runs the message loop until the fitted
    table has been announced. Fails after timeoutMs without a result. */
juce::Result captureAndWaitForFit (PluginAudioProcessor& processor, int timeoutMs);

/** The processor's table, read as the editor reads it. */
std::vector<double> readTransferTable (const PluginAudioProcessor& processor);
