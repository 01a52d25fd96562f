#pragma once

#include "live/JackPorts.h"
#include "live/LiveSettings.h"
#include "live/SignalCapture.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

/** JUCE's device type of that name ("JACK" or "ALSA"), scanned; nullptr when JUCE lacks it. */
std::unique_ptr<juce::AudioIODeviceType> createScannedDeviceType (const juce::String& typeName);

/** An audio device opened for a measurement: the send and return channels enabled (for JACK, the
    tool's ports connected to the named ports), at the rate and buffer size it runs at. */
struct OpenedLiveDevice
{
    // Declared in this order so that the device closes before its connections and its type go.
    std::unique_ptr<juce::AudioIODeviceType> type;
    std::unique_ptr<JackPorts> jack;
    std::unique_ptr<juce::AudioIODevice> device;

    SignalCapture::Channels channels;
    double sampleRate = 0.0;
    int bufferSize = 0;

    // For messages and titles: "system:capture_1" for JACK, "channel 2" for ALSA.
    juce::String sendName, returnName, referenceName;

    /** Undoes the connections and closes the device. */
    void close();
};

/** Opens the device that settings.live names at settings.sampleRate when --rate was given, else at
    the device's own rate (48 kHz where an ALSA device offers it). Fails with what exists when the
    device, a channel or a port does not. */
juce::Result openLiveDevice (const MeasureSettings& settings, OpenedLiveDevice& opened);
