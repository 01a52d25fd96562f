#include "live/SignalArrival.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace
{
// Below this normalised correlation the recording does not hold the burst; a match this weak is
// what unrelated signals give.
constexpr double minimumConfidence = 0.3;

// A second peak this close to the best one means two paths; the burst's own correlation is a few
// samples wide (it is band-limited to an eighth of the rate), so nearer peaks are the same one.
constexpr double ambiguousRatio = 0.9;
constexpr int sameMatchDistance = 16;

// Delays at which the recording under the burst holds less than this share of its most energy are
// left out: there the burst only begins to arrive, and the FFT's rounding, divided by next to no
// energy, would pass for a match.
constexpr double leastEnergyShare = 1.0e-3;

/** Σ burst[k] · recording[start + lag + k] for lag 0...maxDelay, through one FFT each way. */
std::vector<double> crossCorrelation (const std::vector<float>& burst, const float* segment,
                                      int segmentLength, int maxDelay)
{
    const auto order = (int) std::ceil (std::log2 ((double) segmentLength));
    const auto size = 1 << order;
    juce::dsp::FFT fft (order);

    std::vector<float> a ((size_t) (2 * size), 0.0f), b ((size_t) (2 * size), 0.0f);
    std::copy (segment, segment + segmentLength, a.begin());
    std::copy (burst.begin(), burst.end(), b.begin());
    fft.performRealOnlyForwardTransform (a.data(), true);
    fft.performRealOnlyForwardTransform (b.data(), true);

    // A times the conjugate of B: the correlation of the segment against the burst.
    for (int bin = 0; bin <= size / 2; ++bin)
    {
        const auto re = a[(size_t) (2 * bin)], im = a[(size_t) (2 * bin + 1)];
        const auto bre = b[(size_t) (2 * bin)], bim = b[(size_t) (2 * bin + 1)];
        a[(size_t) (2 * bin)] = re * bre + im * bim;
        a[(size_t) (2 * bin + 1)] = im * bre - re * bim;
    }

    fft.performRealOnlyInverseTransform (a.data());
    return {a.begin(), a.begin() + maxDelay + 1};
}
} // namespace

SignalArrival findSignalArrival (const std::vector<float>& burst, const std::vector<float>& recording,
                                 int start, int maxDelay)
{
    const auto burstLength = (int) burst.size();
    const auto segmentLength = burstLength + maxDelay;

    if (burstLength == 0 || start < 0 || start + segmentLength > (int) recording.size())
        return {};

    const auto* segment = recording.data() + start;
    const auto cross = crossCorrelation (burst, segment, segmentLength, maxDelay);

    double burstEnergy = 0.0;

    for (auto v : burst)
        burstEnergy += (double) v * (double) v;

    // The recording's energy under the burst at each delay, from running sums.
    std::vector<double> runningEnergy ((size_t) segmentLength + 1, 0.0);

    for (int i = 0; i < segmentLength; ++i)
        runningEnergy[(size_t) i + 1] = runningEnergy[(size_t) i] + (double) segment[i] * (double) segment[i];

    const auto energyAt = [&] (int lag)
    { return runningEnergy[(size_t) (lag + burstLength)] - runningEnergy[(size_t) lag]; };
    double mostEnergy = 0.0;

    for (int lag = 0; lag <= maxDelay; ++lag)
        mostEnergy = std::max (mostEnergy, energyAt (lag));

    std::vector<double> correlation ((size_t) maxDelay + 1, 0.0);

    for (int lag = 0; lag <= maxDelay; ++lag)
    {
        const auto energy = energyAt (lag);

        if (energy > leastEnergyShare * mostEnergy && energy > 0.0)
            correlation[(size_t) lag] = cross[(size_t) lag] / std::sqrt (burstEnergy * energy);
    }

    for (auto& c : correlation)
        c = std::abs (c);

    const auto best = (int) (std::max_element (correlation.begin(), correlation.end()) - correlation.begin());
    SignalArrival arrival;
    arrival.delay = best;
    arrival.confidence = juce::jlimit (0.0, 1.0, correlation[(size_t) best]);
    arrival.inverted = cross[(size_t) best] < 0.0;

    if (arrival.confidence < minimumConfidence || best == maxDelay)
        return arrival;

    for (int lag = 1; lag < maxDelay; ++lag)
    {
        const auto c = correlation[(size_t) lag];
        const bool isPeak = c >= correlation[(size_t) lag - 1] && c > correlation[(size_t) lag + 1];

        if (isPeak && std::abs (lag - best) > sameMatchDistance && c >= ambiguousRatio * arrival.confidence)
        {
            arrival.outcome = SignalArrival::Outcome::ambiguous;
            arrival.otherDelay = lag;
            return arrival;
        }
    }

    arrival.outcome = SignalArrival::Outcome::found;
    return arrival;
}
