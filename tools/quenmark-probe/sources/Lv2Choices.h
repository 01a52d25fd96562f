#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

/** One named value of an LV2 parameter: a scale point of the plug-in's description. */
struct Lv2Choice
{
    juce::String label; // decoded as UTF-8
    float value = 0.0f; // in the parameter's own units
};

/** An LV2 parameter that takes only its named values (lv2:enumeration), as the plug-in's description
    gives them.

    JUCE 7.0.5's LV2 hosting reads the labels as Latin-1 (garbling anything beyond ASCII) and offers the
    values only through a normalised range, on which they may lie unevenly: the tool reads them here
    instead. */
struct Lv2ChoiceParameter
{
    float minimum = 0.0f, maximum = 1.0f;
    std::vector<Lv2Choice> choices; // in ascending order of value, one per value

    /** The value that JUCE's hosting writes to the plug-in for a normalised value: it maps 0...1
        linearly onto minimum...maximum, in float arithmetic. */
    float denormalised (float normalised) const;

    /** The normalised value that JUCE's hosting turns into the value nearest to this one: exactly it
        where any normalised value reaches it, which the plain quotient may miss by a rounding step (a
        plug-in may look its setting up by exact value or truncate it to an integer). */
    float normalised (float value) const;

    /** The choice nearest to a value, as JUCE's hosting names a value between two choices. */
    const Lv2Choice& nearest (float value) const;
};

/** The enumerated parameters of the LV2 plug-in pluginUri, by the IDs JUCE's hosting gives them
    ("sym:SYMBOL" for a control port, "des:URI" for a patch parameter), read with lilv from the bundles
    in folders. Parameters without scale points are left out; so is everything for a plug-in not found. */
std::map<juce::String, Lv2ChoiceParameter> readLv2ChoiceParameters (const juce::String& pluginUri,
                                                                    const juce::FileSearchPath& folders);
