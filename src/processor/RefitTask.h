#pragma once

#include "estimation/EstimationTypes.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class PluginAudioProcessor;

/** The estimation a refit runs: aligned X and Y, the smoothing window and the estimator. */
using FitFunction = std::function<FitResult (const std::vector<double>& x, const std::vector<double>& y,
                                             int smoothing, Estimator estimator)>;

/** Where a curve in the table came from: the snapshot (counted from 1) and the settings that shaped it. */
struct FitOrigin
{
    int snapshot = 0;
    int algorithm = 0;
    int captureLengthSamples = 0;
    int smoothing = 0;

    bool operator== (const FitOrigin&) const = default;
};

/** Everything a fit thread works on; owned by the thread, which shares nothing else. The processor
    is only handed back to the message thread, where it is used while `alive` holds true. */
struct RefitTask
{
    PluginAudioProcessor* processor = nullptr;
    std::shared_ptr<std::atomic<bool>> alive;
    std::vector<double> x, y;
    FitOrigin origin;
    Estimator estimator = Estimator::Mean;
    FitFunction fit;
};
