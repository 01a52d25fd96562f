/*
 * Turns --vary options into Variations, expands them into a grid of steps, and names each step for
 * presets and legends. parseVariation picks the target from the name and the source kind, then
 * reads either an evenly spaced numeric range (through parseRange and formatStepValue) or a comma
 * list of texts. sweepGrid builds every combination of the variations' value indices and numbers
 * the steps from 1. describeStep and presetFileName read a step's indices back through each
 * Variation, so a step must come from sweepGrid over the same variations in the same order.
 */
#include "sweep/SweepPlan.h"

#include "options/NumberText.h"

#include <cmath>

namespace
{

// Expects parts to hold FROM, TO and STEPS; the caller checks there are exactly three. For example
// 0:1:5 adds 0, 0.25, 0.5, 0.75 and 1.
juce::Result parseRange (const juce::String& name, const juce::StringArray& parts, juce::StringArray& values)
{
    const auto from = parts[0].trim(), to = parts[1].trim(), count = parts[2].trim();

    const auto low = parseNumber (from), high = parseNumber (to);

    if (! low || ! high)
        return juce::Result::fail ("--vary " + name + "=" + parts.joinIntoString (":") +
                                   ": FROM and TO must be numbers");

    const auto steps = parseWholeNumber (count);

    // STEPS below 2 would divide by zero in the spacing below, which divides by STEPS - 1.
    if (! steps || *steps < 2 || *steps > maxSweepSteps)
        return juce::Result::fail ("--vary " + name + "=" + parts.joinIntoString (":") +
                                   ": STEPS must be a whole number from 2 to " +
                                   juce::String (maxSweepSteps));

    // The last value is TO itself rather than computed, so rounding cannot leave the end slightly
    // off: -12:0:3 gives -12, -6 and 0.
    for (int i = 0; i < *steps; ++i)
        values.add (formatStepValue (i == *steps - 1 ? *high : *low + (*high - *low) * i / (*steps - 1)));

    return juce::Result::ok();
}
} // namespace

juce::String Variation::describe (int valueIndex) const
{
    // trimEnd drops the trailing space when unit() is empty, so a drive reads "drive 2.5" with no
    // blank at the end.
    return (label + " " + values[valueIndex] + " " + unit()).trimEnd();
}

juce::String Variation::measureArgument (int valueIndex) const
{
    switch (target)
    {
        case Target::level:
            return "--level=" + values[valueIndex];
        case Target::drive:
            return "--drive=" + values[valueIndex];
        case Target::pluginParameter:
            // A plug-in value yields NAME=VALUE after --param=, so the argument holds two '='
            // signs.
            return "--param=" + name + "=" + values[valueIndex];
    }

    // Reached only for a value outside the three listed targets.
    return {};
}

juce::String formatStepValue (double value)
{
    auto text = juce::String (value, 6);

    // Trimming only when there is a point keeps the zeros of a whole number: "2.500000" becomes
    // "2.5", "3.000000" becomes "3".
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    // A tiny negative value trims to "-0", which is shown as "0".
    return text == "-0" ? juce::String ("0") : text;
}

juce::Result parseVariation (const juce::String& option, SourceKind source, Variation& variation)
{
    const auto name = option.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto valuesText = option.fromFirstOccurrenceOf ("=", false, false).trim();

    // Refuses an option with no '=', or an empty name or value part, such as "level" or "level=".
    if (! option.containsChar ('=') || name.isEmpty() || valuesText.isEmpty())
        return juce::Result::fail ("--vary expects NAME=FROM:TO:STEPS or NAME=v1,v2,..., got \"" + option +
                                   "\"");

    // Clears the output so nothing from an earlier parse into the same variation remains.
    variation = {};
    variation.name = name;

    // level is accepted for every source, without regard to case; drive only for a built-in. Any
    // other name is a plug-in parameter, refused for built-in and live sources, so for a plug-in
    // "drive" names a parameter.
    if (name.equalsIgnoreCase ("level"))
        variation.target = Variation::Target::level;
    else if (source == SourceKind::builtin && name.equalsIgnoreCase ("drive"))
        variation.target = Variation::Target::drive;
    else if (source == SourceKind::builtin)
        return juce::Result::fail ("--vary " + name + ": a built-in device has only level and drive to vary");
    else if (source == SourceKind::live)
        return juce::Result::fail ("--vary " + name +
                                   ": a live device has only level to vary; the unit's own controls are "
                                   "set by hand, one sweep per setting");
    else
        variation.target = Variation::Target::pluginParameter;

    // Level and drive labels are lower-cased however they were typed; a parameter's label keeps
    // its case.
    variation.label = variation.target == Variation::Target::pluginParameter ? name : name.toLowerCase();

    // A list may hold any texts the plug-in shows ("Hard", "6 dB"); a range only numbers.
    const auto rangeParts = juce::StringArray::fromTokens (valuesText, ":", "");

    // Any comma makes a list, so "a:b,c" is a list of two texts; only a colon without a comma
    // makes a range.
    if (! valuesText.containsChar (',') && valuesText.containsChar (':'))
    {
        if (rangeParts.size() != 3)
            return juce::Result::fail ("--vary " + name + "=" + valuesText + ": a range is FROM:TO:STEPS");

        return parseRange (name, rangeParts, variation.values);
    }

    // Each item is trimmed before it is stored, so "1, 2" stores "1" and "2".
    for (const auto& value : juce::StringArray::fromTokens (valuesText, ",", ""))
    {
        if (value.trim().isEmpty())
            return juce::Result::fail ("--vary " + name + "=" + valuesText + " has an empty value");

        // The level and a drive are numbers; a plug-in's value may be any text it shows, and is
        // checked by the plug-in in its step.
        if (variation.target != Variation::Target::pluginParameter && ! parseNumber (value))
            return juce::Result::fail ("--vary " + name + "=" + valuesText + ": \"" + value.trim() +
                                       "\" is not a number (a range is FROM:TO:STEPS)");

        variation.values.add (value.trim());
    }

    // Caps a list here; a range's count is capped in parseRange.
    if (variation.values.size() > maxSweepSteps)
        return juce::Result::fail ("--vary " + name + " lists more than " + juce::String (maxSweepSteps) +
                                   " values");

    return juce::Result::ok();
}

std::vector<SweepStep> sweepGrid (const std::vector<Variation>& variations)
{
    // Starts from one empty step for the first variation to extend; with no variations the result
    // is that one step with no indices.
    std::vector<SweepStep> steps{SweepStep{}};

    for (const auto& variation : variations)
    {
        std::vector<SweepStep> extended;

        // Each step so far is copied once per value, with the new index appended, so earlier
        // variations change slowest: two levels and three drives give (0,0), (0,1), (0,2), (1,0)
        // and so on, six steps.
        for (const auto& step : steps)
            for (int i = 0; i < variation.values.size(); ++i)
            {
                auto next = step;
                next.valueIndices.push_back (i);
                extended.push_back (next);
            }

        steps = std::move (extended);
    }

    for (size_t i = 0; i < steps.size(); ++i)
        steps[i].number = (int) i + 1;

    return steps;
}

juce::String describeStep (const std::vector<Variation>& variations, const SweepStep& step,
                           const juce::String& separator)
{
    juce::StringArray parts;

    // Indexes valueIndices by variation position, so the step needs one index per variation.
    for (size_t i = 0; i < variations.size(); ++i)
        parts.add (variations[i].describe (step.valueIndices[i]));

    return parts.joinIntoString (separator);
}

juce::String presetFileName (const juce::String& source, const std::vector<Variation>& variations,
                             const SweepStep& step, int stepCount, const juce::String& artist)
{
    // The digits of the step count: with 120 steps, step 7 is written "007".
    const auto width = juce::String (stepCount).length();
    auto name = source + " " + juce::String (step.number).paddedLeft ('0', width) + " " +
                describeStep (variations, step);

    if (artist.isNotEmpty())
        name << " (" << artist << ")";

    // The extension is added before characters that file systems refuse are removed.
    return juce::File::createLegalFileName (name + ".tfunc");
}
