/*
 * Reads the live-device options into s.live and refuses combinations that cannot work together.
 * Without --device it only refuses the options that need it and returns. With --device, the text
 * before the first colon picks the device type and the rest names the device. Then the send,
 * return and reference are read and checked: ALSA channel numbers must be numeric, and the
 * reference must differ from the return. The buffer size and the rate and seconds flags follow,
 * and latency is always detected from the signal.
 */
#include "live/LiveSettings.h"

#include "options/Arguments.h"
#include "measure/MeasureSettings.h"

namespace
{
/** A channel number of an ALSA device: a whole number from 1. */
bool isChannelNumber (const juce::String& text)
{
    // At most four digits, and zero is refused by the last test; a leading zero passes, so "07"
    // reads as channel 7.
    return text.isNotEmpty() && text.length() <= 4 && text.containsOnly ("0123456789") &&
           text.getIntValue() >= 1;
}
} // namespace

void readLiveSettings (Arguments& args, MeasureSettings& s)
{
    auto& live = s.live;

    if (! args.has ("device"))
    {
        for (auto* name : {"send", "return", "reference", "buffer"})
            if (args.has (name))
                args.fail (juce::String ("--") + name + " applies to --device only");

        return;
    }

    const auto device = args.text ("device").trim();
    // Matching ignores case, so "ALSA:hw:1" finds "alsa" at index 1 and gives the type "ALSA".
    const auto typeIndex = liveDeviceTypes.indexOf (device.upToFirstOccurrenceOf (":", false, false), true);

    if (typeIndex < 0)
        args.fail ("--device expects jack[:NAME] or alsa[:NAME], got \"" + device +
                   "\" (quenmark-probe devices lists them)");
    else
        live.deviceType = juceDeviceTypeNames[typeIndex];

    // Everything after the first colon is kept, so "alsa:hw:1" names "hw:1"; without a colon the
    // name is empty and the type's default device is used.
    live.deviceName = device.fromFirstOccurrenceOf (":", false, false).trim();
    live.send = args.text ("send").trim();
    live.returnPort = args.text ("return").trim();
    live.reference = args.text ("reference").trim();

    if (live.send.isEmpty() || live.returnPort.isEmpty())
        args.fail ("--device needs --send (where the signal goes out) and --return (where the unit's output "
                   "comes back)");

    if (live.deviceType == "ALSA")
        for (auto* name : {"send", "return", "reference"})
            if (args.has (name) && ! isChannelNumber (args.text (name).trim()))
                args.fail (juce::String ("--") + name + " takes a channel number from 1 for ALSA, got \"" +
                           args.text (name) + "\"");

    // The comparison is on the text as given, so "2" and "02" are not caught as the same input.
    if (live.hasReference() && live.reference == live.returnPort)
        args.fail ("--reference and --return name the same input");

    if (args.has ("latency-x") || args.has ("latency-y"))
        args.fail (
            "the delay of a live device is found from the signal; --latency-x and --latency-y do not apply");

    live.bufferSize = args.integer ("buffer", 0, 16, maxLiveBufferSize);

    // JACK takes powers of two only (jack_set_buffer_size).
    if (live.deviceType == "JACK" && live.bufferSize > 0 && ! juce::isPowerOfTwo (live.bufferSize))
        args.fail ("--buffer " + juce::String (live.bufferSize) +
                   ": a JACK server takes a power of two, from 16 to " + juce::String (maxLiveBufferSize));
    live.rateGiven = args.has ("rate");
    live.secondsGiven = args.has ("seconds");
    // The delay always comes from the lead-in, which is why --latency-x and --latency-y were
    // refused above.
    s.detectLatency = true;
}
