#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/** Loads the plug-in at path (VST3, or LV2 and LADSPA where JUCE hosts them) for offline processing. */
juce::Result loadPlugin (const juce::String& path, double sampleRate, int blockSize,
                         std::unique_ptr<juce::AudioPluginInstance>& plugin);

/** Sets parameters from "NAME=VALUE" texts. NAME is the parameter's name or ID; VALUE is read by the
    plug-in's own text parser, so "6 dB" or "0.5" mean what the plug-in shows. Each setting is
    reported on log. */
juce::Result setPluginParameters (juce::AudioPluginInstance& plugin, const juce::StringArray& settings,
                                  juce::String& log);

/** Runs input through the plug-in (every channel of its main input gets the signal; other inputs get
    silence) and returns channel 0 of its main output. */
juce::Result processThroughPlugin (juce::AudioPluginInstance& plugin, const std::vector<float>& input,
                                   double sampleRate, int blockSize, std::vector<float>& output);
