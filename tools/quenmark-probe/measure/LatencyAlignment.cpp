#include "measure/LatencyAlignment.h"

#include "measure/LatencyDetection.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace
{
/** The first n samples: a generated signal's broadband lead-in. */
std::vector<float> first (const std::vector<float>& samples, int n)
{
    return {samples.begin(),
            samples.begin() + std::min ((std::ptrdiff_t) n, (std::ptrdiff_t) samples.size())};
}

void warnIfAmbiguous (const LatencyEstimate& estimate)
{
    if (! estimate.isAmbiguous())
        return;

    // The few peaks nearest to zero say enough; a high-pitched sine has dozens.
    constexpr size_t listed = 5;
    auto peaks = estimate.nearEqualPeaks;
    std::stable_sort (peaks.begin(), peaks.end(), [] (int a, int b) { return std::abs (a) < std::abs (b); });
    const auto shown = std::min (listed, peaks.size());
    std::sort (peaks.begin(), peaks.begin() + (std::ptrdiff_t) shown);

    juce::StringArray lags;

    for (size_t i = 0; i < shown; ++i)
        lags.add (juce::String (peaks[i]));

    if (peaks.size() > shown)
        lags.add ("and " + juce::String (peaks.size() - shown) + " more");

    std::cerr << "warning: the latency is ambiguous: the correlation has " << (int) peaks.size()
              << " peaks of near-equal height (at " << lags.joinIntoString (", ")
              << " samples), as a periodic signal gives; the one nearest to zero was applied. A periodic "
                 "signal cannot tell an inverting unit from a delay of half a period either. Give the "
                 "delay with --latency-x or --latency-y, or record a broadband signal (noise or a chirp)"
              << std::endl;
}

/** The delay of the output behind the input. A recording is read where the fit reads it. A generated
    signal's broadband lead-in correlates at the delay only, which picks the right one of the sine's
    equal peaks (one per period); the sine's peak then gives the delay exactly as the fit sees it,
    at the test frequency. */
LatencyEstimate estimateLatency (const MeasureSettings& s, const Recording& recording)
{
    const auto fittedInput = newestSamples (recording.input, s.captureLength());
    const auto fittedOutput = newestSamples (recording.output, s.captureLength());

    // An aligned recording is off by a fraction of a sample at most.
    const auto searched = recording.alignedDelay.has_value() ? 4 : maxLatency;

    if (recording.leadInLength == 0)
        return detectLatency (fittedInput, fittedOutput, searched);

    const auto coarse = detectLatency (first (recording.input, recording.leadInLength),
                                       first (recording.output, recording.leadInLength), searched);

    if (! coarse.valid)
        return coarse;

    auto fine = detectLatency (fittedInput, fittedOutput, searched, coarse.delay,
                               coarse.inverted ? Polarity::inverted : Polarity::normal);

    // The sine's peak belongs to the lead-in's delay only if it lies well within a period of it.
    auto period = (double) (2 * searched);

    for (size_t i = 1; i < fine.nearEqualPeaks.size(); ++i)
        period = std::min (period, (double) (fine.nearEqualPeaks[i] - fine.nearEqualPeaks[i - 1]));

    if (! fine.valid || std::abs (fine.delay - coarse.delay) > 0.25 * period)
        return coarse;

    fine.nearEqualPeaks = coarse.nearEqualPeaks; // the lead-in has settled which peak is meant
    return fine;
}

/** Finds the delay and turns it into latencyX (output late) or latencyY (input late). */
} // namespace

juce::Result applyDetectedLatency (MeasureSettings& s, const Recording& recording)
{
    const auto estimate = estimateLatency (s, recording);

    if (! estimate.valid)
        return juce::Result::fail ("cannot detect the latency: the output does not correlate with the input");

    // The parameters hold hundredths of a sample.
    const auto rounded = std::round (std::abs (estimate.delay) * 100.0) / 100.0;
    const bool outputLate = estimate.delay >= 0.0 || rounded == 0.0;
    (outputLate ? s.fit.latencyX : s.fit.latencyY) = rounded;

    // A live recording comes with its round trip already taken out to the whole sample.
    const auto delay = recording.alignedDelay.value_or (0) + estimate.delay;

    if (std::abs (delay) < 0.005)
        std::cerr << "latency: no delay between input and output";
    else
        std::cerr << "latency: the output " << (delay >= 0.0 ? "lags" : "leads") << " the input by "
                  << juce::String (std::abs (delay), 3) << " samples";

    std::cerr << " (confidence " << juce::String (estimate.confidence, 3)
              << (recording.leadInLength > 0 ? ", resolved by the broadband lead-in" : "") << "); "
              << (recording.alignedDelay.has_value()
                      ? "the recording was shifted by the " + juce::String (*recording.alignedDelay) +
                            " whole samples, and the fraction left is compensated as "
                      : juce::String ("compensated as "))
              << (outputLate ? "latency-x " : "latency-y ") << juce::String (rounded, 2) << std::endl;

    if (estimate.confidence < 0.3)
        std::cerr << "latency: low confidence, check the result" << std::endl;

    warnIfAmbiguous (estimate);
    return juce::Result::ok();
}
