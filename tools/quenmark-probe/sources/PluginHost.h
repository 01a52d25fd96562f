#pragma once

#include "sources/Lv2Choices.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <vector>

/** A plug-in loaded for offline processing. */
struct LoadedPlugin
{
    std::unique_ptr<juce::AudioPluginInstance> instance;

    // An LV2 plug-in's enumerated parameters by ID, as its description names their values; empty for
    // other formats.
    std::map<juce::String, Lv2ChoiceParameter> lv2Choices;
};

/** Loads a plug-in for offline processing: a VST3 or LADSPA file, an LV2 bundle folder (which must
    declare exactly one plug-in) or an LV2 plug-in's URI. LV2 plug-ins are looked up in JUCE's
    standard LV2 folders and in the folders of LV2_PATH. */
juce::Result loadPlugin (const juce::String& path, double sampleRate, int blockSize, LoadedPlugin& plugin);

/** Offers the plug-in mono or stereo main buses where it takes them and prepares it for offline
    processing. Fails when it has no audio input or output. */
juce::Result preparePlugin (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize);

/** Runs input through a prepared plug-in (every channel of its main input gets the signal; other
    inputs get silence), returns channel 0 of its main output and releases the plug-in. */
void processThroughPreparedPlugin (juce::AudioPluginInstance& plugin, const std::vector<float>& input,
                                   int blockSize, std::vector<float>& output);
