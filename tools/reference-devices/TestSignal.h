#pragma once

#include <vector>

/** The test signal the tool plays through a device: a sine starting at phase 0.

    level is in dBFS (0 dBFS = peak 1). The samples are computed in double precision and rounded to
    float, as they would reach a host's audio buffers.
*/
std::vector<float> generateSine (double frequency, double levelDb, double sampleRate, int numSamples);
