#pragma once

#include <vector>

/** The test signal the tool plays through a device: a sine starting at phase 0.

    level is in dBFS (0 dBFS = peak 1). The samples are computed in double precision and rounded to
    float, as they would reach a host's audio buffers.
*/
std::vector<float> generateSine (double frequency, double levelDb, double sampleRate, int numSamples);

/** Length of the broadband lead-in, in samples. */
inline constexpr int broadbandLeadInLength = 8192;

/** A burst of band-limited noise, played before the sine so that a device's delay can be measured.

    A periodic signal correlates with its delayed copy once per period, so its delay is known only
    modulo the period; noise correlates at one lag only. The noise is flat up to an eighth of the
    sample rate and falls off steeply above, which gives the correlation a smooth peak that a
    parabola locates to a small fraction of a sample. It peaks at level dBFS, like the sine after it,
    and fades in and out over 256 samples so that it starts and ends without a click. The samples are
    the same on every call.
*/
std::vector<float> generateBroadbandLeadIn (double levelDb, int numSamples = broadbandLeadInLength);
