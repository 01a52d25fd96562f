#include "live/SignalCapture.h"

#include "output/Progress.h"

#include <algorithm>

SignalCapture::SignalCapture (std::vector<float> signalToPlay, Channels channelsToUse)
    : signal (std::move (signalToPlay))
    , channels (channelsToUse)
    , returnedSamples (signal.size())
    , referenceSamples (channels.reference >= 0 ? signal.size() : 0)
    , end (signal.size())
{
}

void SignalCapture::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs,
                                                      float* const* outputs, int numOutputs, int numSamples,
                                                      const juce::AudioIODeviceCallbackContext&)
{
    for (int channel = 0; channel < numOutputs; ++channel)
        std::fill (outputs[channel], outputs[channel] + numSamples, 0.0f);

    const auto start = position.load();
    const auto stop = end.load();
    const auto n = std::min ((size_t) numSamples, stop - std::min (start, stop));

    if (n == 0)
        return;

    if (channels.send >= numOutputs || channels.returned >= numInputs || channels.reference >= numInputs)
    {
        wrongChannels = true;
        return;
    }

    std::copy_n (signal.data() + start, n, outputs[channels.send]);
    std::copy_n (inputs[channels.returned], n, returnedSamples.data() + start);

    if (channels.reference >= 0)
        std::copy_n (inputs[channels.reference], n, referenceSamples.data() + start);

    position = start + n;
}

void SignalCapture::finishAt (size_t length)
{
    end = std::min (length, signal.size());
}

void SignalCapture::audioDeviceStopped()
{
    if (! finished())
        interrupted = true;
}

juce::Result SignalCapture::run (juce::AudioIODevice& device, double sampleRate, int& dropouts,
                                 const std::function<void (size_t)>& watch)
{
    // Generous, but bounded: a device that stops calling back must not hang the tool.
    const auto playingMs = 1000.0 * (double) signal.size() / sampleRate;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 2.0 * playingMs + 5000.0;
    auto* messageManager = juce::MessageManager::getInstance();
    const auto xrunsBefore = device.getXRunCount();
    Progress progress ("playing and recording");

    device.start (this);

    while (! finished() && ! interrupted && ! wrongChannels && device.isPlaying() &&
           juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        messageManager->runDispatchLoopUntil (5);
        const auto recorded = position.load();
        watch (recorded);
        progress.tick ((double) recorded / (double) end.load());
    }

    const bool complete = finished();
    dropouts = std::max (0, device.getXRunCount() - xrunsBefore);
    device.stop();

    if (wrongChannels)
        return juce::Result::fail ("the device delivered other channels than were connected");

    if (! complete)
        return juce::Result::fail (interrupted || ! device.isOpen()
                                       ? "the device stopped during the capture (its connections changed, or "
                                         "the server or the interface went away)"
                                       : "the device stopped delivering audio during the capture");

    return juce::Result::ok();
}
