/*
 * Runs the editor's periodic work on the message thread. Each tick, timerCallback calls its steps
 * in a fixed order. The steps act on flags that other editor methods set: a mode change seen off
 * the message thread, an awaited snapshot, a pending refit and a moved smoothing knob. Each step
 * clears its own flag. The save button is updated after the steps that may start a capture, refit
 * or re-smoothing, so it reflects them in the same tick.
 */
#include "editor/PluginProcessorEditor.h"

#include "estimation/Smoothing.h"
#include "processor/Parameters.h"

namespace
{
/** Smoothing waits for the knob to rest this long before the curve is smoothed again. */
constexpr juce::uint32 smoothingPauseMs = 100;

bool isTimeMode (const juce::AudioProcessorValueTreeState& parameters)
{
    // The mode is read as an index among 2 choices; index 1 is the time scope.
    return params::readChoiceIndex (parameters, params::visualizationMode, 2) == 1;
}
} // namespace

void PluginProcessorEditor::timerCallback()
{
    closeLogoMenuIfPointerLeft();
    applyModeChangeFromOtherThread();
    updateSidechainWarning();
    startAwaitedCapture();
    runPendingRefit();
    resmoothAfterPause();
    updateSaveButton(); // also learns of a fit that failed, which announces nothing
    feedLivePlot();
}

void PluginProcessorEditor::applyModeChangeFromOtherThread()
{
    // exchange reads and clears in one step, so a flag the audio thread sets between a read and a
    // clear is not lost.
    if (modeChangedOnOtherThread.exchange (false))
        updateTimeWindowEnabled();
}

void PluginProcessorEditor::updateSidechainWarning()
{
    const bool shouldShow = ! audioProcessor.sidechainActive.load (std::memory_order_relaxed) &&
                            ! isFrozen() && ! isTimeMode (parameters);

    // An unchanged state returns early, so no tick relayouts needlessly.
    if (shouldShow == sidechainWarning->isVisible())
        return;

    sidechainWarning->setVisible (shouldShow);

    if (shouldShow)
        resized();
}

void PluginProcessorEditor::startAwaitedCapture()
{
    if (! (awaitingCapture && isFrozen()))
        return;

    // Waits until the ring has taken a full capture length: with a length of 48000 samples, ticks
    // return here until 48000 have been written.
    if (audioProcessor.captureRing.totalWritten.load() < params::readCaptureLengthSamples (parameters))
        return;

    // Cleared before capturing so the snapshot starts only once.
    awaitingCapture = false;
    audioProcessor.captureAndRefit();
}

void PluginProcessorEditor::runPendingRefit()
{
    // Short-circuit: while streaming, the refit flag is left as it is.
    if (isFrozen() && refitOnNextTick.exchange (false))
        audioProcessor.refitTransferFunction();
}

void PluginProcessorEditor::resmoothAfterPause()
{
    // Debounce: after a move at 1000 ms, the tick at 1050 returns (50 < 100) and the one at 1100
    // proceeds. Unsigned subtraction keeps this right across a wrap of the counter.
    if (! smoothingDirty || juce::Time::getMillisecondCounter() - smoothingChangedAt < smoothingPauseMs)
        return;

    smoothingDirty = false;

    if (audioProcessor.hasRawBins && ! audioProcessor.rawBins.empty())
        audioProcessor.writeSmoothedBinsToTransferFunction (
            smoothBins (audioProcessor.rawBins, params::readSmoothing (parameters)));
}

void PluginProcessorEditor::feedLivePlot()
{
    if (plot == nullptr || isFrozen())
        return;

    // Fills the vectors allocated once in the constructor, to the ring's full capacity.
    audioProcessor.captureRing.readLatest (liveX.data(), liveY.data(), CaptureRing::capacity);

    const auto alignment = ui_core::SignalAlignment::from (
        params::readValue (parameters, params::latencyX), params::readValue (parameters, params::latencyY),
        params::readValue (parameters, params::scaleX), params::readValue (parameters, params::scaleY));

    if (isTimeMode (parameters))
    {
        const auto window = params::timeWindowSamples[params::readChoiceIndex (
            parameters, params::timeWindow, (int) std::size (params::timeWindowSamples))];
        auto traces = ui_core::buildTimeTraces (liveX, liveY, alignment, window);
        plot->setTimeTraces (std::move (traces.x), std::move (traces.y));
        return;
    }

    plot->setPoints (ui_core::buildLiveTransferPoints (liveX, liveY, alignment));
    // Stale scope traces are cleared when the plot switches back to transfer points.
    plot->clearTimeTraces();
}
