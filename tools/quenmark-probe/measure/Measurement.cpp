/*
 * Carries one measurement from its source to the written files. runMeasurement records the source,
 * rejects recordings that cannot be fitted, and detects latency where asked. It then sets a
 * PluginAudioProcessor's parameters from the fit settings, plays the pair through it in blocks,
 * waits for its fit, and reads the table back to assess and write it. Each step returns a
 * juce::Result, and the first failure ends the run. The settings are passed mutably to
 * applyDetectedLatency, which runs before the processor's latency parameters are set from them.
 */
#include "measure/Measurement.h"

#include "live/LiveRecording.h"
#include "measure/FitQuality.h"
#include "measure/LatencyAlignment.h"
#include "measure/MeasureOptions.h"
#include "measure/TableFunctions.h"
#include "output/MeasurementFiles.h"
#include "sources/OfflineSources.h"

#include "processor/PluginAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace
{
// The sources are tried in a fixed order: built-in name, input file, live interface, and otherwise
// a plug-in. readSettings admits exactly one of these.
juce::Result recordSource (MeasureSettings& s, Recording& recording)
{
    if (s.builtinName.isNotEmpty())
        return recordBuiltin (s, recording);

    if (s.inputFile != juce::File())
        return recordFiles (s, recording);

    if (s.live.isLive())
        return recordLive (s, recording);

    return recordPlugin (s, recording);
}

/** Audio never holds infinite or NaN samples, nor anything near 1000 times full scale: a device that
    gives them (a shaper whose curve blows up near zero) has no curve a table can hold. Empty when the
    samples are usable. */
juce::String unboundedSamples (const std::vector<float>& samples)
{
    constexpr float largestUsable = 1000.0f; // +60 dBFS

    // Tested before the peak because peakOf's std::max keeps the running peak when compared with
    // NaN, so a NaN would never raise the peak; an infinity would also fail the peak test.
    if (std::any_of (samples.begin(), samples.end(), [] (float v) { return ! std::isfinite (v); }))
        return "holds infinite or undefined (NaN) samples";

    // For example, a peak of 5000 gives 20 × log10(5000) ≈ 74, so the message reads "reaches 74
    // dBFS".
    if (const auto peak = peakOf (samples); peak > largestUsable)
        return "reaches " + juce::String (juce::roundToInt (20.0 * std::log10 ((double) peak))) + " dBFS";

    return {};
}

juce::Result checkFittable (const MeasureSettings& s, const Recording& recording)
{
    const auto available = (int) recording.input.size();

    // The fit reads only the newest captureLength samples, so the length is checked first and the
    // silence and bound checks below look only at that span.
    if (available < s.captureLength())
        return juce::Result::fail ("the recordings hold " + juce::String (available) +
                                   " samples, fewer than the " + captureLengthNames[s.fit.lengthIndex] +
                                   " capture length needs (" + juce::String (s.captureLength()) + ")");

    if (peakOf (newestSamples (recording.input, s.captureLength())) == 0.0f)
        return juce::Result::fail ("the device input is silent: nothing to fit");

    if (peakOf (newestSamples (recording.output, s.captureLength())) == 0.0f)
        return juce::Result::fail ("the device output is silent: nothing to fit");

    // Input and output are checked alike; the first faulty one is reported by name.
    for (const auto& [samples, name] :
         {std::pair (&recording.input, "input"), std::pair (&recording.output, "output")})
        if (const auto fault = unboundedSamples (newestSamples (*samples, s.captureLength()));
            fault.isNotEmpty())
            return juce::Result::fail (
                juce::String ("the device ") + name + " " + fault +
                ": its curve is not a usable transfer function, and no preset is written");

    return juce::Result::ok();
}

FitReport assessFit (const PluginAudioProcessor& processor, const MeasureSettings& s,
                     const Recording& recording, const std::vector<double>& table)
{
    FitReport report;
    // The pairs are aligned with the same latencies the processor was given, so the error measures
    // the table against what it was fitted to.
    report.pairs = normalisedFitPairs (processor.capturedX, processor.capturedY, s.captureLength(),
                                       s.fit.latencyX, s.fit.latencyY);
    report.staticModelErrorDb = ratioToDecibels (staticModelError (report.pairs, table));
    report.polarityInverted = invertsPolarity (table);

    // The generated test signal is a sine; a recording may be anything.
    const bool isMean = s.fit.algorithmIndex == 1;
    // A leadInLength of 0 marks a recording rather than a generated signal; only then is
    // periodicity in doubt, since the generated signal is a sine.
    const bool meanOnNonPeriodic = isMean && recording.leadInLength == 0 && ! isPeriodic (report.pairs.x);

    if (meanOnNonPeriodic)
        std::cerr << "note: the recording is not periodic, and the Mean estimator expects a periodic test "
                     "signal such as a sine; --algorithm odr suits noise or music"
                  << std::endl;

    // When the estimator note was printed, the warning names that mismatch first as a possible
    // cause.
    if (report.staticModelErrorDb > staticDeviceLimitDb)
        std::cerr << "warning: the static-model error is " << juce::String (report.staticModelErrorDb, 1)
                  << " dB: "
                  << (meanOnNonPeriodic ? "the estimator does not suit the recording (see above), or " : "")
                  << "the device is not static at this setting (memory, filtering, level dependence or a "
                     "latency mismatch), and the preset can only approximate it"
                  << std::endl;

    return report;
}

} // namespace

juce::String errorText (const FitReport& report)
{
    return "static-model error " + juce::String (report.staticModelErrorDb, 1) + " dB" +
           (report.polarityInverted ? "; polarity inverted" : "");
}

// Index 1 prints "Mean" and anything else "ODR", matching algorithmNames in the option reading.
juce::String settingsText (const MeasureSettings& s)
{
    return juce::String (s.fit.algorithmIndex == 1 ? "Mean" : "ODR") + ", " +
           captureLengthNames[s.fit.lengthIndex] + ", smoothing " + juce::String (s.fit.smoothing) +
           ", latency X " + juce::String (s.fit.latencyX, 2) + " / Y " + juce::String (s.fit.latencyY, 2);
}
juce::Result runMeasurement (MeasureSettings& s, MeasurementResult& result)
{
    auto& recording = result.recording;

    if (auto r = recordSource (s, recording); r.failed())
        return r;

    if (auto r = checkFittable (s, recording); r.failed())
        return r;

    // Runs after checkFittable, so detection sees a non-silent, finite span. It also runs before
    // the processor's latency parameters are set from s.
    if (s.detectLatency)
        if (auto r = applyDetectedLatency (s, recording); r.failed())
            return r;

    PluginAudioProcessor processor;
    // All parameters are set before any audio is played, so the processor captures and fits with
    // these settings from the first block.
    setParameter (processor, params::captureAlgorithm, s.fit.algorithmIndex);
    setParameter (processor, params::captureLength, s.fit.lengthIndex);
    setParameter (processor, params::smoothing, s.fit.smoothing);
    setParameter (processor, params::latencyX, s.fit.latencyX);
    setParameter (processor, params::latencyY, s.fit.latencyY);

    if (auto r = playThroughProcessor (processor, recording, s.blockSize); r.failed())
        return r;

    const auto fitStarted = juce::Time::getMillisecondCounterHiRes();

    if (auto r = captureAndWaitForFit (processor, 600000); r.failed())
        return r;

    // Only the wait for the fit is timed, not the recording or the block-by-block playing.
    result.fitSeconds = (juce::Time::getMillisecondCounterHiRes() - fitStarted) / 1000.0;
    result.table = readTransferTable (processor);
    result.report = assessFit (processor, s, recording, result.table);

    // The settings and error summary travel with the aligned pairs to the written files.
    const MeasurementFiles files{settingsText (s) + "; " + errorText (result.report), result.report.pairs};
    return writeMeasurementFiles (processor, s, recording, result.table, files, result.written);
}
