/*
 * Generates the tool's two test signals: a sine at a given peak level, and a fixed burst of
 * band-limited noise for measuring delay. The noise is uniform white noise from a fixed seed, run
 * through a Blackman-windowed sinc low-pass at an eighth of the sample rate, faded at both ends
 * and scaled so its peak meets the level.
 */
#include "TestSignal.h"

#include <cmath>
#include <juce_core/juce_core.h>

std::vector<float> generateSine (double frequency, double levelDb, double sampleRate, int numSamples)
{
    // dBFS to a linear peak: -6 dB gives about 0.501.
    const auto amplitude = std::pow (10.0, levelDb / 20.0);
    // Phase advance per sample: 1000 Hz at 48000 Hz gives about 0.1309 radians.
    const auto step = 2.0 * juce::MathConstants<double>::pi * frequency / sampleRate;
    std::vector<float> samples ((size_t) numSamples);

    // The phase comes from the sample index, not from a running sum, so long signals do not drift.
    for (int i = 0; i < numSamples; ++i)
        samples[(size_t) i] = (float) (amplitude * std::sin (step * i));

    return samples;
}

namespace
{
constexpr double cutoff = 0.125; // of the sample rate
constexpr int filterHalfLength = 48;
constexpr int fadeLength = 256;

/** Windowed-sinc low-pass taps (Blackman window), summing to 1. */
std::vector<double> lowPassTaps()
{
    const auto pi = juce::MathConstants<double>::pi;
    std::vector<double> taps ((size_t) (2 * filterHalfLength + 1));
    double sum = 0.0;

    for (int n = -filterHalfLength; n <= filterHalfLength; ++n)
    {
        const auto t = 2.0 * pi * cutoff * n;
        const auto sinc = n == 0 ? 1.0 : std::sin (t) / t;
        // phase runs from 0 to 2 pi across the 97 taps, so the window is 0 at both ends and 1 at
        // the centre tap.
        const auto phase = pi * (n + filterHalfLength) / filterHalfLength;
        const auto window = 0.42 - 0.5 * std::cos (phase) + 0.08 * std::cos (2.0 * phase);
        taps[(size_t) (n + filterHalfLength)] = sinc * window;
        sum += sinc * window;
    }

    // Scaling the taps to sum to 1 gives the filter a gain of 1 at DC.
    for (auto& tap : taps)
        tap /= sum;

    return taps;
}
} // namespace

std::vector<float> generateBroadbandLeadIn (double levelDb, int numSamples)
{
    if (numSamples <= 0)
        return {};

    // White noise with room for the filter to settle at both ends, then filtered.
    juce::Random random (0x51a7e);
    // The extra 2 * filterHalfLength samples let every output sample i use a full window, white[i]
    // to white[i + 96].
    std::vector<double> white ((size_t) (numSamples + 2 * filterHalfLength));

    for (auto& w : white)
        w = 2.0 * random.nextDouble() - 1.0;

    const auto taps = lowPassTaps();
    std::vector<double> noise ((size_t) numSamples);
    double peak = 0.0;

    for (size_t i = 0; i < noise.size(); ++i)
    {
        double sum = 0.0;

        for (size_t k = 0; k < taps.size(); ++k)
            sum += taps[k] * white[i + k];

        // The fade rises over the first 256 samples and falls over the last 256; squaring the sine
        // gives a smooth 0-to-1 shape, and sample 128 gets 0.5. A burst shorter than 512 samples
        // never reaches full level.
        const auto fadeIn = std::min (1.0, (double) i / fadeLength);
        const auto fadeOut = std::min (1.0, (double) (noise.size() - 1 - i) / fadeLength);
        const auto fade = std::sin (0.5 * juce::MathConstants<double>::pi * std::min (fadeIn, fadeOut));
        noise[i] = sum * fade * fade;
        peak = std::max (peak, std::abs (noise[i]));
    }

    // An all-zero burst stays zero instead of being divided by a zero peak.
    const auto scale = peak > 0.0 ? std::pow (10.0, levelDb / 20.0) / peak : 0.0;
    std::vector<float> samples (noise.size());

    for (size_t i = 0; i < noise.size(); ++i)
        samples[i] = (float) (noise[i] * scale);

    return samples;
}
