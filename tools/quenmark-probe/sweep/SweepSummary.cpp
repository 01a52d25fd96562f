/*
 * Builds a sweep's two summaries from its results: a CSV table and the content of the family plot.
 * Both walk the results by index and read sweep.steps at the same index, so results must be in
 * step order and no longer than the steps. Each step's values are the variations' stored texts,
 * picked by the step's valueIndices. A failed step still gets its row and plot entry: empty
 * numbers in the CSV, measured false in the plot.
 */
#include "sweep/SweepSummary.h"

#include "options/NumberText.h"

#include <algorithm>
#include <cmath>

namespace
{
juce::String csvField (const juce::String& text)
{
    // Quotes a field only when it holds a comma, quote or newline, doubling any quote inside:
    // a,"b" becomes "a,""b""".
    return text.containsAnyOf (",\"\n") ? "\"" + text.replace ("\"", "\"\"") + "\"" : text;
}
/** A value as a tick under the error plot shows it: a number to two decimals at most. */
juce::String shortTick (const juce::String& value)
{
    const auto number = parseNumber (value);
    // Rounds a number to hundredths before formatting, so -6.666667 shows as -6.67; a text such as
    // "Hard" is shown unchanged.
    return number ? formatStepValue (std::round (*number * 100.0) / 100.0) : value;
}
} // namespace

juce::String sweepSummaryCsv (const Sweep& sweep, const std::vector<StepResult>& results)
{
    juce::StringArray header{"step"};

    for (const auto& variation : sweep.variations)
        header.add (csvField (variation.label));

    header.addArray ({"static_model_error_db", "latency_samples", "fit_seconds", "preset", "failure"});
    juce::String csv = header.joinIntoString (",") + "\n";

    for (size_t i = 0; i < results.size(); ++i)
    {
        const auto& step = sweep.steps[i];
        const auto& r = results[i];
        juce::StringArray row{juce::String (step.number)};

        for (size_t v = 0; v < sweep.variations.size(); ++v)
            row.add (csvField (sweep.variations[v].values[step.valueIndices[v]]));

        // A measured row leaves the failure column empty and a failed row the four number and
        // preset columns, so every row has as many fields as the header.
        if (r.measured)
            row.addArray (juce::StringArray{juce::String (r.staticModelErrorDb, 1),
                                            juce::String (r.latency, 2), juce::String (r.fitSeconds, 2),
                                            csvField (r.preset.getFileName()), juce::String()});
        else
            row.addArray (juce::StringArray{juce::String(), juce::String(), juce::String(), juce::String(),
                                            csvField (r.failure)});

        csv << row.joinIntoString (",") << "\n";
    }

    return csv;
}

FamilyPlotContent sweepFamilyPlot (const Sweep& sweep, const std::vector<StepResult>& results)
{
    const auto& s = sweep.shared;
    juce::StringArray labels;

    for (const auto& variation : sweep.variations)
        labels.add (variation.label);

    const auto measured =
        std::count_if (results.begin(), results.end(), [] (const auto& r) { return r.measured; });

    // With more than one variation the axis shows step numbers and steps are grouped by the first
    // variation's index; with one, each tick shows the value itself.
    const bool grid = sweep.variations.size() > 1;
    const bool levelVaried =
        std::any_of (sweep.variations.begin(), sweep.variations.end(),
                     [] (const auto& v) { return v.target == Variation::Target::level; });

    FamilyPlotContent content;
    content.title = sweep.sourceTitle + ", " + labels.joinIntoString (" and ") + " swept";
    // algorithmIndex 1 is written as Mean, any other as ODR; the capture length is shown in whole
    // units of 1024 samples. The level is left out when a variation varies it, since it then
    // differs per step.
    content.subtitle = juce::String (s.fit.algorithmIndex == 1 ? "Mean" : "ODR") + ", " +
                       juce::String (s.captureLength() / 1024) + "k, smoothing " +
                       juce::String (s.fit.smoothing) + "; " + juce::String (s.frequency) + " Hz sine" +
                       (levelVaried ? juce::String() : " at " + juce::String (s.levelDb) + " dBFS") + ", " +
                       juce::String (s.sampleRate) + " Hz; " + juce::String ((int) measured) + " of " +
                       juce::String ((int) results.size()) + " steps measured";
    // Reading variations[0] requires at least one variation.
    const auto& first = sweep.variations[0];
    content.stepAxisTitle = grid                     ? juce::String ("step (see the legend)")
                            : first.unit().isEmpty() ? first.label
                                                     : first.label + " (" + first.unit() + ")";

    for (size_t i = 0; i < results.size(); ++i)
    {
        const auto& step = sweep.steps[i];
        // Each entry holds the step's legend text, its tick, its group, whether it was measured,
        // its table and its error.
        content.steps.push_back (
            {describeStep (sweep.variations, step, ", "),
             grid ? juce::String (step.number) : shortTick (sweep.variations[0].values[step.valueIndices[0]]),
             grid ? step.valueIndices[0] : 0, results[i].measured, results[i].table,
             results[i].staticModelErrorDb});
    }

    return content;
}
