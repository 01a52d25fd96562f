#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <functional>
#include <limits>
#include <vector>

/** Plays a signal out of one output channel of an audio device and records one or two of its inputs
    at the same moments, from the device's callback.

    Everything is allocated before the device starts: the callback only copies samples and advances
    an atomic position. Channels are indices among the callback's active channels.
*/
class SignalCapture final : public juce::AudioIODeviceCallback
{
public:
    struct Channels
    {
        int send = 0;
        int returned = 0;
        int reference = -1; // none
    };

    SignalCapture (std::vector<float> signalToPlay, Channels channelsToUse);

    /** Starts the device, waits until the signal has played (running the message loop, which JUCE's
        JACK device needs to follow its connections) and stops it. Fails when the device stops or
        delivers other channels than expected on the way, and when the tool is interrupted (the signal
        then fades out first); dropouts counts the device's xruns while it played.

        watch is called on this thread as the capture goes on, with the number of samples recorded so
        far: those it may read, and it may end the capture early with finishAt(). */
    juce::Result run (juce::AudioIODevice& device, double sampleRate, int& dropouts,
                      const std::function<void (size_t recorded)>& watch);

    /** Ends the capture once this many samples have been played and recorded (or at once, when they
        have). The rest of the signal must be silence. */
    void finishAt (size_t length);

    /** Fades the signal out over this many samples from where it plays now and ends the capture there,
        so that a unit never hears an interrupted signal stop with a click. */
    void fadeOutNow (int fadeLength);

    const std::vector<float>& returned() const { return returnedSamples; }
    const std::vector<float>& reference() const { return referenceSamples; }

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override;

private:
    bool finished() const { return position.load() >= end.load(); }

    void copySignal (float* destination, size_t start, size_t n) const;

    const std::vector<float> signal;
    const Channels channels;
    std::vector<float> returnedSamples, referenceSamples;
    std::atomic<size_t> position{0}, end;
    std::atomic<size_t> fadeStart{std::numeric_limits<size_t>::max()};
    std::atomic<int> fadeLength{1};
    std::atomic<bool> interrupted{false}, wrongChannels{false};
};
