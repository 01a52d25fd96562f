/*
 * Plays the signal out of one device channel from the audio callback while recording the returned
 * input, and optionally a reference input, into buffers sized to the signal, all indexed by one
 * shared atomic position. run() starts the device and turns the message loop until position
 * reaches end, then reports why it stopped. finishAt() and fadeOutNow() move end and the fade from
 * run's thread, and the callback reads them once per block. The callback writes only its own slice
 * starting at position before it advances position, so samples below a loaded position are already
 * recorded.
 */
#include "live/SignalCapture.h"

#include "output/Progress.h"
#include "platform/Interruption.h"

#include <algorithm>
#include <cmath>

// referenceSamples stays empty when no reference channel is set, so the callback must never write
// it then; end starts at the whole signal.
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
    // Cleared first so that every unused channel, and each whole block once the capture has ended,
    // plays silence.
    for (int channel = 0; channel < numOutputs; ++channel)
        std::fill (outputs[channel], outputs[channel] + numSamples, 0.0f);

    const auto start = position.load();
    const auto stop = end.load();
    // min (start, stop) keeps the subtraction from wrapping when finishAt moved end below the
    // position: start 1000 and stop 800 give n 0 rather than a huge count.
    const auto n = std::min ((size_t) numSamples, stop - std::min (start, stop));

    if (n == 0)
        return;

    // Checked on every block because the channel counts come from the device with each call; the
    // flag tells run to fail instead of writing out of range.
    if (channels.send >= numOutputs || channels.returned >= numInputs || channels.reference >= numInputs)
    {
        wrongChannels = true;
        return;
    }

    copySignal (outputs[channels.send], start, n);
    std::copy_n (inputs[channels.returned], n, returnedSamples.data() + start);

    if (channels.reference >= 0)
        std::copy_n (inputs[channels.reference], n, referenceSamples.data() + start);

    // Stored only after the copies, so a thread that loads position sees the samples below it.
    position = start + n;
}

void SignalCapture::copySignal (float* destination, size_t start, size_t n) const
{
    const auto fadeFrom = fadeStart.load();
    const auto length = (double) fadeLength.load();

    for (size_t i = 0; i < n; ++i)
    {
        const auto index = start + i;
        // A raised cosine, as the signal's own fades are.
        const auto progress = index < fadeFrom ? 0.0 : std::min (1.0, (double) (index - fadeFrom) / length);
        const auto gain = std::cos (0.5 * juce::MathConstants<double>::pi * progress);
        destination[i] = (float) (gain * gain) * signal[index];
    }
}

void SignalCapture::finishAt (size_t length)
{
    // Clamped so the callback never reads the signal past its end.
    end = std::min (length, signal.size());
}

void SignalCapture::fadeOutNow (int samples)
{
    // At least 1, because copySignal divides by this length.
    fadeLength = std::max (1, samples);
    fadeStart = position.load();
    finishAt (fadeStart.load() + (size_t) samples);
}

void SignalCapture::audioDeviceStopped()
{
    // A stop before the end counts as an interruption, which ends run's loop and selects its
    // message about the device going away.
    if (! finished())
        interrupted = true;
}

juce::Result SignalCapture::run (juce::AudioIODevice& device, double sampleRate, int& dropouts,
                                 const std::function<void (size_t)>& watch)
{
    // Generous, but bounded: a device that stops calling back must not hang the tool.
    const auto playingMs = 1000.0 * (double) signal.size() / sampleRate;
    // For a 10 s signal the deadline is 25 s away.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 2.0 * playingMs + 5000.0;
    auto* messageManager = juce::MessageManager::getInstance();
    const auto xrunsBefore = device.getXRunCount();
    Progress progress ("playing and recording");

    device.start (this);

    // 10 ms of fade: 480 samples at 48 kHz.
    const auto fadeOnInterrupt = juce::roundToInt (0.01 * sampleRate);
    bool fading = false;

    while (! finished() && ! interrupted && ! wrongChannels && device.isPlaying() &&
           juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        messageManager->runDispatchLoopUntil (5);

        // Only the first request fades; a repeat would restart the fade from a later position and
        // push end back.
        if (interruptRequested() && ! fading)
        {
            fading = true;
            fadeOutNow (fadeOnInterrupt);
        }

        const auto recorded = position.load();
        watch (recorded);
        // Measured against end, which shrinks when watch or the fade calls finishAt.
        progress.tick ((double) recorded / (double) end.load());
    }

    // Read before the device stops, since audioDeviceStopped may set interrupted afterwards.
    const bool complete = finished();
    dropouts = std::max (0, device.getXRunCount() - xrunsBefore);
    device.stop();

    // Checked first, so an interruption fails even when the faded capture reached its shortened
    // end.
    if (interruptRequested())
        return juce::Result::fail (juce::String ("interrupted (") + interruptName() + ")");

    if (wrongChannels)
        return juce::Result::fail ("the device delivered other channels than were connected");

    if (! complete)
        return juce::Result::fail (interrupted || ! device.isOpen()
                                       ? "the device stopped during the capture (its connections changed, or "
                                         "the server or the interface went away)"
                                       : "the device stopped delivering audio during the capture");

    return juce::Result::ok();
}
