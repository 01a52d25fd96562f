/*
 * Lists the JACK and ALSA devices that measure --device can use, with the channels that --send,
 * --return and --reference accept and the sample rates inside the tool's measuring range.
 * runDevices visits the two types in a fixed order, JACK first, and prints a heading for each.
 * listType creates each scanned type, merges its output and input device names, and opens each
 * device briefly to query it. It formats the results through channelList and rateList. The command
 * returns 0 after any listing, even an empty one; only an unexpected argument gives exitUsage.
 */
#include "options/Arguments.h"
#include "commands/Commands.h"
#include "live/JackPorts.h"
#include "live/LiveDevices.h"
#include "measure/MeasureSettings.h"

#include <iostream>

namespace
{
const std::vector<OptionSpec> devicesOptions{
    {"help", nullptr, "show this help"},
};

// Both bounds are inclusive. An empty result prints a note instead of an empty list.
juce::String rateList (juce::AudioIODevice& device)
{
    juce::StringArray rates;

    // Only the rates --rate takes: a device may offer more than the tool measures at.
    for (auto rate : device.getAvailableSampleRates())
        if (rate >= lowestSampleRate && rate <= highestSampleRate)
            rates.add (juce::String (rate));

    return rates.isEmpty() ? juce::String ("none offered (the device may be in use)")
                           : rates.joinIntoString (", ") + " Hz";
}

/** Channels as --send, --return and --reference take them: full port names for JACK, numbers for
    ALSA (whose channels JUCE names by number only). */
juce::String channelList (const juce::StringArray& names, bool isJack, const juce::String& device)
{
    // listType passes an empty array for a direction the device does not offer, so that direction
    // prints "none".
    if (names.isEmpty())
        return "none";

    // ALSA channels are given as a count: one name prints "channel 1", four print "channels 1 to
    // 4".
    if (! isJack)
        return names.size() == 1 ? juce::String ("channel 1")
                                 : "channels 1 to " + juce::String (names.size());

    // JACK ports are written in full as device:port, so a device "system" with port "capture_1"
    // prints "system:capture_1".
    juce::StringArray ports;

    for (const auto& name : names)
        ports.add (device + ":" + name);

    return ports.joinIntoString (", ");
}

/** Lists one device type's devices; returns how many it listed. */
int listType (const juce::String& typeName)
{
    // A type that cannot be created counts as zero devices, and the caller prints its absence
    // line.
    const auto type = createScannedDeviceType (typeName);

    if (type == nullptr)
        return 0;

    const auto outputs = type->getDeviceNames (false);
    const auto inputs = type->getDeviceNames (true);
    // mergeArray adds only the input names not already present, so a device that both plays and
    // records is listed once.
    auto names = outputs;
    names.mergeArray (inputs);
    const bool isJack = typeName == "JACK";

    for (const auto& name : names)
    {
        // A device opened only to ask it; JUCE's JACK device is a client that goes when it is deleted.
        std::unique_ptr<juce::AudioIODevice> device (type->createDevice (
            outputs.contains (name) ? name : juce::String(), inputs.contains (name) ? name : juce::String()));

        // A device that fails to open prints nothing but still counts in the returned total, which
        // is names.size().
        if (device == nullptr)
            continue;

        std::cout << "  " << (isJack ? "jack:" : "alsa:") << name << "\n"
                  << "    plays into (--send): "
                  << channelList (outputs.contains (name) ? device->getOutputChannelNames()
                                                          : juce::StringArray(),
                                  isJack, name)
                  << "\n    records from (--return, --reference): "
                  << channelList (inputs.contains (name) ? device->getInputChannelNames()
                                                         : juce::StringArray(),
                                  isJack, name)
                  << "\n    sample rates: " << rateList (*device) << "\n";
    }

    return names.size();
}
} // namespace

int runDevices (const juce::StringArray& argList)
{
    Arguments args (argList, devicesOptions);

    if (args.has ("help"))
    {
        std::cout << formatHelp (
            "quenmark-probe devices",
            "Lists the audio devices that measure --device can play and record through: "
            "JACK (the server\nthat JACK_DEFAULT_SERVER names, or the default one; "
            "PipeWire's JACK server too) and ALSA,\nwith the channels that --send, --return "
            "and --reference take and the sample rates.",
            devicesOptions);
        return 0;
    }

    if (! args.positionals().isEmpty())
        args.fail ("unexpected argument \"" + args.positionals()[0] + "\" (see --help)");

    if (args.failed())
        return reportFailure ("devices", args.errorMessage(), exitUsage);

    // Called before any JACK client is created by listType.
    JackPorts::silenceMessages();
    int found = 0;

    // Each pair is a type name and the line printed when that type lists nothing; the JACK line
    // names the server that was tried.
    for (const auto& [typeName, absence] :
         {std::pair (juce::String ("JACK"), "no server running (server \"" + JackPorts::serverName() + "\")"),
          std::pair (juce::String ("ALSA"), juce::String ("no devices"))})
    {
        // The flush makes the heading appear before listType starts opening devices.
        std::cout << typeName << ":\n" << std::flush;
        const auto listedHere = listType (typeName);

        if (listedHere == 0)
            std::cout << "  " << absence << "\n";

        found += listedHere;
    }

    // found sums the names listed by both types.
    if (found == 0)
        std::cout << "No audio device is available: start a JACK server or connect an interface.\n";

    return 0;
}
