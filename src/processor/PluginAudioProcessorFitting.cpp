// The processor's fit machinery: snapshots, background refits and the transfer-function table.
#include "PluginAudioProcessor.h"

#include "FitAlignment.h"
#include "Parameters.h"
#include "estimation/Smoothing.h"

#include <system_error>

void PluginAudioProcessor::captureAndRefit()
{
    capturedX.resize ((size_t) CaptureRing::capacity);
    capturedY.resize ((size_t) CaptureRing::capacity);
    captureRing.readLatest (capturedX.data(), capturedY.data(), CaptureRing::capacity);

    // Every fit records the snapshot it was made of: a curve left from an earlier snapshot is never
    // taken for the measurement of this one, even when this one cannot be fitted.
    ++snapshotCount;
    refitTransferFunction();
}

void PluginAudioProcessor::refitTransferFunction()
{
    if (capturedX.empty())
        return;

    if (refitBusy.load())
    {
        refitPending = true;
        return;
    }

    auto pairs = alignForFit (capturedX, capturedY, params::readCaptureLengthSamples (parameters),
                              (double) params::readValue (parameters, params::latencyX),
                              (double) params::readValue (parameters, params::latencyY));

    if (pairs.x.empty())
        return;

    const auto origin = currentFitOrigin();
    const auto estimator = origin.algorithm == 0 ? Estimator::ODR : Estimator::Mean;

    // The previous fit has already posted its result; its thread may still be ending.
    if (refitThread.joinable())
        refitThread.join();

    refitBusy.exchange (true);
    refitPending = false;

    RefitTask task{.processor = this,
                   .alive = alive,
                   .x = std::move (pairs.x),
                   .y = std::move (pairs.y),
                   .origin = origin,
                   .estimator = estimator,
                   .fit = fitFunction};

    try
    {
        refitThread = std::thread (&PluginAudioProcessor::runFit, std::move (task));
    }
    catch (const std::system_error&)
    {
        // Without a thread there is no fit and no completion; a later request may try again.
        refitBusy.exchange (false);
    }
}

void PluginAudioProcessor::runFit (RefitTask task)
{
    auto result = task.fit (task.x, task.y, task.origin.smoothing, task.estimator);

    juce::MessageManager::callAsync (
        [processor = task.processor, alive = task.alive, origin = task.origin,
         result = std::move (result)]() mutable
        {
            // The processor is gone, or being destroyed, once the flag is cleared.
            if (alive->load())
                processor->completeRefit (std::move (result), origin);
        });
}

void PluginAudioProcessor::completeRefit (FitResult result, FitOrigin origin)
{
    refitBusy.exchange (false);

    // An invalid fit (silent or empty input) keeps the previous curve.
    if (result.valid)
    {
        rawBins = result.rawBins;
        hasRawBins = true;

        // The smoothing may have moved while the fit ran; the curve shown and saved follows the knob.
        if (const int smoothingNow = params::readSmoothing (parameters); smoothingNow != origin.smoothing)
        {
            result.smoothedBins = smoothBins (rawBins, smoothingNow);
            origin.smoothing = smoothingNow;
        }

        if (writeTable (result.smoothedBins))
            tableOrigin = origin;
    }

    if (refitPending)
    {
        refitPending = false;
        refitTransferFunction();
    }
}

void PluginAudioProcessor::writeSmoothedBinsToTransferFunction (const std::vector<double>& bins)
{
    if (writeTable (bins) && tableOrigin.has_value())
        tableOrigin->smoothing = params::readSmoothing (parameters);
}

bool PluginAudioProcessor::writeTable (const std::vector<double>& bins)
{
    // A curve shorter than the table would leave a stale tail behind; it is refused as a whole.
    if (bins.size() < (size_t) tableSize)
    {
        jassertfalse;
        return false;
    }

    for (size_t i = 0; i < transferTable.size(); ++i)
        transferTable[i].store (bins[i]);

    // Announced on a later turn of the message loop, never from inside this call.
    if (onTransferFunctionChanged)
        juce::MessageManager::callAsync (onTransferFunctionChanged);

    return true;
}

FitOrigin PluginAudioProcessor::currentFitOrigin() const
{
    return {.snapshot = snapshotCount,
            .algorithm = params::readChoiceIndex (parameters, params::captureAlgorithm, 2),
            .captureLengthSamples = params::readCaptureLengthSamples (parameters),
            .smoothing = params::readSmoothing (parameters)};
}

bool PluginAudioProcessor::tableHoldsCurrentFit() const
{
    return ! refitBusy.load() && tableOrigin == currentFitOrigin();
}

void PluginAudioProcessor::stopRefitMachinery()
{
    alive->exchange (false);

    if (refitThread.joinable())
        refitThread.join();
}
