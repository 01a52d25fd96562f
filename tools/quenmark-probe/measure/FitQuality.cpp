/*
 * Judges a fitted curve and the signal it was fitted to. normalisedFitPairs rebuilds the aligned,
 * peak-normalised pairs the fit saw; staticModelError compares them with the table as a ratio of
 * residual to output energy, which ratioToDecibels expresses in dB; isPeriodic tests a signal by
 * its autocorrelation, computed through an FFT.
 */
#include "measure/FitQuality.h"

#include "measure/TableFunctions.h"

#include "estimation/CurveCompletion.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

AlignedPairs normalisedFitPairs (const std::vector<double>& capturedX, const std::vector<double>& capturedY,
                                 int length, double latencyX, double latencyY)
{
    const auto pairs = alignForFit (capturedX, capturedY, length, latencyX, latencyY);
    // Each side is scaled to its own peak, so the check ignores overall gain.
    return {normalisePeak (pairs.x), normalisePeak (pairs.y)};
}

double staticModelError (const AlignedPairs& normalisedPairs, const std::vector<double>& table)
{
    const auto count = std::min (normalisedPairs.x.size(), normalisedPairs.y.size());
    double residual = 0.0, energy = 0.0;

    for (size_t i = 0; i < count; ++i)
    {
        const auto y = normalisedPairs.y[i];
        const auto error = y - lookUpTable (table, normalisedPairs.x[i]);
        residual += error * error;
        energy += y * y;
    }

    // A silent output gives ratio 1, or 0 dB, which lies above the static limit.
    return energy > 0.0 ? residual / energy : 1.0;
}

double ratioToDecibels (double ratio)
{
    // The floor of 1e-20 also keeps a zero ratio away from the logarithm of zero.
    return 10.0 * std::log10 (std::max (ratio, 1.0e-20));
}

bool isPeriodic (const std::vector<double>& x)
{
    constexpr size_t minimumLength = 64;
    constexpr double repeatThreshold = 0.9;

    // Signals shorter than 64 samples are never called periodic.
    if (x.size() < minimumLength)
        return false;

    double mean = 0.0;

    for (auto v : x)
        mean += v;

    mean /= (double) x.size();

    // The autocorrelation through the power spectrum, zero-padded to twice the length so that it
    // does not wrap around.
    const auto order = (int) std::ceil (std::log2 (2.0 * (double) x.size()));
    juce::dsp::FFT fft (order);
    // The real-only transform works in place on twice the FFT size.
    std::vector<float> data (2 * (size_t) fft.getSize(), 0.0f);

    for (size_t i = 0; i < x.size(); ++i)
        data[i] = (float) (x[i] - mean);

    fft.performRealOnlyForwardTransform (data.data());

    for (size_t k = 0; k < data.size(); k += 2)
    {
        // The squared magnitude turns the spectrum into the power spectrum, whose inverse is the
        // autocorrelation.
        data[k] = data[k] * data[k] + data[k + 1] * data[k + 1];
        data[k + 1] = 0.0f;
    }

    fft.performRealOnlyInverseTransform (data.data());

    const auto zeroLag = (double) data[0];

    // A constant signal has no energy once its mean is removed and is not periodic.
    if (! (zeroLag > 0.0))
        return false;

    // Each lag is scaled by the number of products it sums, so that far lags count as much as near ones.
    const auto n = x.size();
    bool leftMainLobe = false;

    for (size_t lag = 1; lag <= n / 2; ++lag)
    {
        // For n 1000 at lag 500 only 500 products are summed, so the value is doubled.
        const auto r = (double) data[lag] / zeroLag * (double) n / (double) (n - lag);
        // Until the correlation first goes negative, the values near 1 belong to the zero-lag peak
        // and must not count as a repeat.
        leftMainLobe = leftMainLobe || r < 0.0;

        if (leftMainLobe && r >= repeatThreshold)
            return true;
    }

    return false;
}
