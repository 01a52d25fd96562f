#pragma once

#include "sources/PluginHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** A plug-in parameter as the params command lists it, in the plug-in's own texts. */
struct ParameterListing
{
    juce::String name, id, value, range;
};

/** Every parameter of the plug-in. The range is read by setting the parameter to both ends of its
    normalised range and back, so call this before processing. */
std::vector<ParameterListing> listParameters (LoadedPlugin& plugin);

/** The parameter NAME stands for: its name (any case) or its ID. Fails, naming the parameters there
    are, when none or several match, and for an output, which cannot be set. */
juce::Result findSettableParameter (juce::AudioPluginInstance& plugin, const juce::String& name,
                                    juce::AudioProcessorParameter*& parameter);

/** Sets parameters from "NAME=VALUE" texts. NAME is a parameter's name (any case) or its ID; VALUE is
    in the plug-in's own units ("6", "6 dB", "Hard").

    Each value is checked: the parameter's own text must read back the requested value, within half a
    step of what the text shows (or of the parameter's steps). A format that cannot turn text into a
    value gets the normalised value whose text matches, found by bisection over 0...1. A choice of an
    LV2 parameter with named values selects exactly the value its description gives. A value outside
    the parameter's range, a choice it does not offer, an output or a value that does not read back
    fails with a message naming what the parameter takes.

    Call it after the plug-in is prepared and before the first block: JUCE's LV2 hosting replaces
    values set earlier by the plug-in's defaults when it prepares. Each setting is logged.
*/
juce::Result setPluginParameters (LoadedPlugin& plugin, const juce::StringArray& settings, juce::String& log);
