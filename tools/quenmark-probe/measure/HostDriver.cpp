/*
 * Drives the processor as a host would, with no audio device: setParameter writes a parameter by
 * its ID, playThroughProcessor runs a recording through processBlock on a mono main input plus a
 * mono sidechain, captureAndWaitForFit requests a refit and turns the message loop until the new
 * table is announced, and readTransferTable copies the table out. The functions keep no state of
 * their own; all of it lives in the processor.
 */
#include "measure/HostDriver.h"

#include "output/Progress.h"

#include "processor/PluginAudioProcessor.h"

void setParameter (juce::AudioProcessor& processor, const juce::String& id, double plainValue)
{
    for (auto* parameter : processor.getParameters())
    {
        // Only ranged parameters can be matched by ID; others are skipped.
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ranged != nullptr && ranged->getParameterID() == id)
        {
            // convertTo0to1 maps the plain value through the parameter's range; notifying the host
            // also reaches the processor's listeners, as automation does.
            ranged->setValueNotifyingHost (ranged->convertTo0to1 ((float) plainValue));
            return;
        }
    }

    // An unknown ID asserts in debug builds and changes nothing otherwise.
    jassertfalse; // the tool only sets parameters the processor declares
}

juce::Result playThroughProcessor (PluginAudioProcessor& processor, const Recording& recording, int blockSize)
{
    // Mono main input, mono sidechain, mono output: what a host offers on a mono track with a mono
    // sidechain send.
    juce::AudioProcessor::BusesLayout layout;
    // Bus 0 is the main input, bus 1 the sidechain.
    layout.inputBuses.add (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::mono());

    if (! processor.setBusesLayout (layout))
        return juce::Result::fail ("the processor refused a mono layout with a sidechain");

    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (recording.sampleRate, blockSize);
    processor.prepareToPlay (recording.sampleRate, blockSize);

    // The buffer positions of the two inputs are asked of the processor rather than assumed to be
    // channels 0 and 1.
    const auto mainChannel = processor.getChannelIndexInProcessBlockBuffer (true, 0, 0);
    const auto sideChannel = processor.getChannelIndexInProcessBlockBuffer (true, 1, 0);
    // processBlock works in place, so the buffer needs the larger of the input and output counts.
    const auto numChannels =
        std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    const auto total = (int) std::min (recording.input.size(), recording.output.size());

    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    // Starts true and is ANDed for each block, so one block without the sidechain fails the run; a
    // recording with no samples runs no block and passes.
    bool sawSidechain = true;
    Progress progress ("capturing");

    for (int position = 0; position < total; position += blockSize)
    {
        progress.tick ((double) position / total);
        // The last block may be shorter; setSize avoids reallocating, so the loop does not
        // allocate per block.
        const auto n = std::min (blockSize, total - position);
        buffer.setSize (numChannels, n, false, false, true);
        buffer.clear();
        // The device's output goes on the main input and its input on the sidechain.
        buffer.copyFrom (mainChannel, 0, recording.output.data() + position, n);
        buffer.copyFrom (sideChannel, 0, recording.input.data() + position, n);
        processor.processBlock (buffer, midi);
        sawSidechain = sawSidechain && processor.sidechainActive.load();
    }

    processor.releaseResources();

    if (! sawSidechain)
        return juce::Result::fail ("the processor did not receive the sidechain");

    return juce::Result::ok();
}

juce::Result captureAndWaitForFit (PluginAudioProcessor& processor, int timeoutMs)
{
    // The callback writes a local by reference, so it is removed again before returning.
    bool announced = false;
    processor.onTransferFunctionChanged = [&announced] { announced = true; };
    processor.captureAndRefit();

    auto* messageManager = juce::MessageManager::getInstance();
    const auto start = juce::Time::getMillisecondCounter();
    Progress progress ("fitting");

    // Stops on the announcement, when the refit is no longer busy, or at the timeout; the unsigned
    // subtraction stays correct when the millisecond counter wraps.
    while (! announced && processor.isRefitBusy() &&
           juce::Time::getMillisecondCounter() - start < (juce::uint32) timeoutMs)
    {
        messageManager->runDispatchLoopUntil (5);
        progress.tick();
    }

    // The completion posts the announcement as it finishes; one more turn of the loop delivers it.
    if (! announced && ! processor.isRefitBusy())
        messageManager->runDispatchLoopUntil (5);

    processor.onTransferFunctionChanged = nullptr;

    // Still busy means the timeout ran out; idle without an announcement means the refit ended
    // with no curve.
    if (! announced)
        return juce::Result::fail (
            processor.isRefitBusy()
                ? "the fit produced no curve within " + juce::String (timeoutMs / 1000) + " s"
                : juce::String ("the fit found nothing to fit in the captured signals"));

    return juce::Result::ok();
}

std::vector<double> readTransferTable (const PluginAudioProcessor& processor)
{
    // Each entry is an atomic and is loaded one by one.
    std::vector<double> table ((size_t) processor.tableSize);

    for (size_t i = 0; i < table.size(); ++i)
        table[i] = processor.transferTable[i].load();

    return table;
}
