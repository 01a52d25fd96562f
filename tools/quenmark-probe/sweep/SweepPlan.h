#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The most steps a sweep takes, grids included. */
inline constexpr int maxSweepSteps = 1000;

/** Where a sweep's steps are measured. */
enum class SourceKind
{
    builtin,
    plugin,
    live // an audio interface, and the unit wired to it
};

/** What one --vary option changes: the test signal's level, a built-in device's drive, or a plug-in
    parameter. */
struct Variation
{
    enum class Target
    {
        level,
        drive,
        pluginParameter
    };

    Target target = Target::level;
    juce::String name;        // as given: a plug-in parameter's name or ID
    juce::String label;       // as file and preset names show it: "level", "drive" or the parameter's name
    juce::StringArray values; // in step order, in the units measure takes them

    /** "dBFS" for the level; plug-in values carry their units in their texts, and drive has none. */
    juce::String unit() const { return target == Target::level ? "dBFS" : ""; }

    /** "level -6 dBFS", "drive 2.5", "Gain 5". */
    juce::String describe (int valueIndex) const;

    /** The measure option that sets the value: "--level=-6", "--param=Gain=5". */
    juce::String measureArgument (int valueIndex) const;
};

/** Reads "NAME=FROM:TO:STEPS" (STEPS values spaced evenly, both ends included) or
    "NAME=v1,v2,...". NAME "level" is the test signal's peak in dBFS; for a built-in device "drive"
    is its drive; for a plug-in anything else names a parameter. A live device has only the level. */
juce::Result parseVariation (const juce::String& option, SourceKind source, Variation& variation);

/** The text of an evenly spaced value: as few decimals as it needs, at most six. */
juce::String formatStepValue (double value);

/** One measurement of a sweep: the index of its value in each variation. */
struct SweepStep
{
    int number = 0; // from 1, in step order
    std::vector<int> valueIndices;
};

/** Every combination of the variations' values, the first variation changing slowest. */
std::vector<SweepStep> sweepGrid (const std::vector<Variation>& variations);

/** What a step sets, e.g. "drive 2.5 level -6 dBFS": the preset's own name after the source. A legend
    sets its settings apart with ", ". */
juce::String describeStep (const std::vector<Variation>& variations, const SweepStep& step,
                           const juce::String& separator = " ");

/** "<source> <step> <setting>[ (<artist>)].tfunc" with the step number zero-padded to the width of the
    last, so that the files sort in step order whatever the values; characters that file systems
    refuse are left out. */
juce::String presetFileName (const juce::String& source, const std::vector<Variation>& variations,
                             const SweepStep& step, int stepCount, const juce::String& artist);
