#include "sweep/StepReport.h"

namespace
{
/** The whole delay measure found, from its report "latency: the output lags|leads the input by N
    samples ..." or "latency: no delay ...": for a live device that is the round trip, most of which
    the recording's alignment took out before the fit's latency was set. */
bool readDetectedDelay (const juce::String& err, double& delay)
{
    for (const auto& line : juce::StringArray::fromLines (err))
    {
        if (line.startsWith ("latency: no delay"))
        {
            delay = 0.0;
            return true;
        }

        if (line.startsWith ("latency: the output ") && line.contains (" the input by "))
        {
            const auto samples = line.fromFirstOccurrenceOf (" the input by ", false, false).getDoubleValue();
            delay = line.startsWith ("latency: the output leads") ? -samples : samples;
            return true;
        }
    }

    return false;
}
} // namespace

/** The figures of measure's summary line "measured ...: ..., latency X a / Y b; static-model error
    e dB; wrote ...; fit f s, total t s". */
bool readMeasureSummary (const ProcessOutcome& outcome, StepResult& result)
{
    for (const auto& line : juce::StringArray::fromLines (outcome.out))
    {
        if (! line.startsWith ("measured "))
            continue;

        // Read from the end: a device's name may hold any text.
        const auto after = [&line] (const juce::String& marker)
        { return line.substring (line.lastIndexOf (marker) + marker.length()).getDoubleValue(); };

        for (auto* marker : {"latency X ", " / Y ", "static-model error ", "; fit "})
            if (! line.contains (marker))
                return false;

        if (! readDetectedDelay (outcome.err, result.latency))
            result.latency = after ("latency X ") - after (" / Y ");

        result.staticModelErrorDb = after ("static-model error ");
        result.polarityInverted = line.contains ("; polarity inverted");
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
