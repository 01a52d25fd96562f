#pragma once

#include <juce_core/juce_core.h>

class Arguments;
struct MeasureSettings;

/** What a measurement through an audio interface was asked for: the device and the connections. */
struct LiveSettings
{
    juce::String deviceType; // "JACK" or "ALSA", as JUCE names the device types; empty when not live
    juce::String deviceName; // empty for the type's default

    // JACK: port names ("system:playback_1", or a short name within deviceName's client);
    // ALSA: channel numbers counted from 1.
    juce::String send, returnPort, reference;

    int bufferSize = 0; // 0: the device's own
    bool rateGiven = false, secondsGiven = false;

    bool isLive() const { return deviceType.isNotEmpty(); }
    bool hasReference() const { return reference.isNotEmpty(); }
};

/** The device types --device accepts, lower case, and JUCE's name of each. */
inline const juce::StringArray liveDeviceTypes{"jack", "alsa"};
inline const juce::StringArray juceDeviceTypeNames{"JACK", "ALSA"};

/** The largest --buffer: JACK servers refuse larger ones. */
inline constexpr int maxLiveBufferSize = 8192;

/** The default --level of a live measurement, in dBFS: a unit's nominal level, well below clipping. */
inline constexpr double defaultLiveLevelDb = -12.0;

/** Reads --device, --send, --return, --reference and --buffer into s.live and refuses the options that
    do not go with them. A live device's delay is always found from the lead-in. */
void readLiveSettings (Arguments& args, MeasureSettings& s);
