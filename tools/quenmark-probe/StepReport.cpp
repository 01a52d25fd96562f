#include "StepReport.h"

/** The figures of measure's summary line "measured ...: ..., latency X a / Y b; static-model error
    e dB; wrote ...; fit f s, total t s". */
bool readMeasureSummary (const juce::String& out, StepResult& result)
{
    for (const auto& line : juce::StringArray::fromLines (out))
    {
        if (! line.startsWith ("measured "))
            continue;

        // Read from the end: a device's name may hold any text.
        const auto after = [&line] (const juce::String& marker)
        { return line.substring (line.lastIndexOf (marker) + marker.length()).getDoubleValue(); };

        for (auto* marker : {"latency X ", " / Y ", "static-model error ", "; fit "})
            if (! line.contains (marker))
                return false;

        result.latency = after ("latency X ") - after (" / Y ");
        result.staticModelErrorDb = after ("static-model error ");
        result.fitSeconds = after ("; fit ");
        return true;
    }

    return false;
}

juce::StringArray linesStartingWith (const juce::String& err, const juce::String& prefix)
{
    juce::StringArray lines;

    for (const auto& line : juce::StringArray::fromLines (err))
        if (line.startsWith (prefix))
            lines.add (line.substring (prefix.length()));

    return lines;
}

juce::String measureFailure (const ProcessOutcome& outcome)
{
    if (outcome.signal != 0 || ! outcome.started)
        return "the measurement " + outcome.describeEnd();

    if (const auto reported = linesStartingWith (outcome.err, "quenmark-probe measure: ");
        ! reported.isEmpty())
        return reported.joinIntoString ("; ");

    return "measure ended with " + outcome.describeEnd();
}
