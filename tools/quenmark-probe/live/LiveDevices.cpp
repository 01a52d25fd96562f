/*
 * Opens a live audio device through JUCE, over JACK or ALSA depending on settings.live.deviceType.
 * It fills an OpenedLiveDevice with the device and its type, the actual rate and buffer size,
 * readable names for send, return and reference, and where each of those sits among the audio
 * callback's channels. The JACK path pairs JUCE's JACK device, which plays and records, with a
 * JackPorts client that resolves the named ports and connects the device's own ports to them. The
 * ALSA path opens one device with only the chosen channels enabled. close() removes the JACK
 * connections before closing the device.
 */
#include "live/LiveDevices.h"

#include "measure/MeasureSettings.h"
#include "platform/Interruption.h"

namespace
{
// Shows "none" rather than an empty list in error messages.
juce::String listed (const juce::StringArray& names)
{
    return names.isEmpty() ? juce::String ("none") : names.joinIntoString (", ");
}

// The client is the text before the first colon of a JACK port name: "system:playback_1" gives
// "system".
juce::String clientOf (const juce::String& port)
{
    return port.upToFirstOccurrenceOf (":", false, false);
}

/** The full name of a port given on the command line: a short name belongs to the named device's
    client. Fails, listing the ports that could be meant, when no port of that name goes the right way. */
juce::Result resolveJackPort (const JackPorts& jack, const juce::String& given, const juce::String& client,
                              bool takesSignal, const juce::String& option, juce::String& port)
{
    // A name containing a colon is taken as full. Otherwise, when a device is named, its client is
    // prefixed: "capture_1" with client "system" becomes "system:capture_1".
    port = given.containsChar (':') || client.isEmpty() ? given : client + ":" + given;
    // takesSignal picks input ports for the send and output ports for the return and reference.
    const auto candidates = jack.ports (takesSignal);

    if (candidates.contains (port))
        return juce::Result::ok();

    return juce::Result::fail ("--" + option + " " + given + ": no JACK port of that name " +
                               (takesSignal ? "takes a signal" : "gives a signal") +
                               "; the ports that do: " + listed (candidates));
}

int portsOfClient (const juce::StringArray& ports, const juce::String& client)
{
    int count = 0;

    for (const auto& port : ports)
        count += clientOf (port) == client ? 1 : 0;

    return count;
}

/** JUCE's JACK device registers one input port per output port of the client it is opened on, and
    connects none of them when opened with no channels: the tool connects them to any ports itself.
    So the device is opened on a client with enough outputs, the return's own where it has them. */
juce::String clientToSizeInputs (const JackPorts& jack, const juce::StringArray& preferred, int needed)
{
    const auto outputs = jack.ports (false);
    // The preferred clients come first, in order, then every client that has an output port,
    // without duplicates.
    auto candidates = preferred;

    for (const auto& port : outputs)
        candidates.addIfNotAlreadyThere (clientOf (port));

    // The first client with at least needed output ports wins; an empty result means no client has
    // enough.
    for (const auto& client : candidates)
        if (portsOfClient (outputs, client) >= needed)
            return client;

    return {};
}

/** Runs the message loop until JUCE's JACK device has seen the connections of its ports: it learns
    them through a callback that it passes on to the message thread. */
bool waitForActiveChannels (juce::AudioIODevice& device, int inputsNeeded)
{
    const auto start = juce::Time::getMillisecondCounter();

    for (;;)
    {
        const auto inputs = device.getActiveInputChannels();
        // Ready means output channel 0 and each needed input channel are active.
        bool ready = device.getActiveOutputChannels()[0];

        for (int i = 0; i < inputsNeeded; ++i)
            ready = ready && inputs[i];

        if (ready)
            return true;

        // Gives up after about three seconds, or at once on an interrupt.
        if (juce::Time::getMillisecondCounter() - start > 3000 || interruptRequested())
            return false;

        // Runs the message loop in 5 ms slices, so that the updates the device posts to the
        // message thread are delivered.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
}

juce::Result openJack (const MeasureSettings& s, OpenedLiveDevice& o)
{
    const auto& live = s.live;
    // The patching client is kept in o, so its connections and buffer size last until the device
    // is closed or o goes away.
    o.jack = std::make_unique<JackPorts>();

    if (auto r = o.jack->open(); r.failed())
        return r;

    o.type = createScannedDeviceType ("JACK");

    if (o.type == nullptr)
        return juce::Result::fail ("this build of the tool has no JACK support");

    // Output and input device names are merged, so a client offering either direction counts as a
    // JACK device.
    auto devices = o.type->getDeviceNames (false);
    devices.mergeArray (o.type->getDeviceNames (true));

    if (live.deviceName.isNotEmpty() && ! devices.contains (live.deviceName))
        return juce::Result::fail ("no JACK device (client) \"" + live.deviceName +
                                   "\"; the JACK devices: " + listed (devices));

    juce::String send, returned, reference;

    // The send must be a port that takes a signal, since the tool's output feeds into it; the
    // return and reference must give one.
    if (auto r = resolveJackPort (*o.jack, live.send, live.deviceName, true, "send", send); r.failed())
        return r;

    if (auto r = resolveJackPort (*o.jack, live.returnPort, live.deviceName, false, "return", returned);
        r.failed())
        return r;

    if (live.hasReference())
        if (auto r =
                resolveJackPort (*o.jack, live.reference, live.deviceName, false, "reference", reference);
            r.failed())
            return r;

    // The return and reference must differ, because each is connected to its own input of the
    // tool.
    if (live.hasReference() && reference == returned)
        return juce::Result::fail ("--reference and --return name the same port " + returned);

    const int inputsNeeded = live.hasReference() ? 2 : 1;
    // With only a return, the reference's client is empty and the search falls through to the
    // return's client and then the others.
    const auto inputClient =
        clientToSizeInputs (*o.jack, {clientOf (returned), clientOf (reference)}, inputsNeeded);

    if (inputClient.isEmpty())
        return juce::Result::fail (
            "no JACK client has two outputs, which the tool needs to size its own two inputs "
            "for --return and --reference");

    // The tool's ports are the ones that appear when JUCE's device registers them.
    const auto portsBefore = o.jack->allPorts();
    // The device is opened on the send's client for its outputs and on inputClient to size its
    // inputs; a send of "system:playback_1" opens it on "system".
    o.device.reset (o.type->createDevice (clientOf (send), inputClient));

    if (o.device == nullptr)
        return juce::Result::fail ("JUCE's JACK device did not open on " + clientOf (send) + " and " +
                                   inputClient);

    juce::StringArray ownClients;

    for (const auto& port : o.jack->allPorts())
        if (! portsBefore.contains (port))
            ownClients.addIfNotAlreadyThere (clientOf (port));

    // Exactly one new client must appear. Zero or several new clients mean the tool's own ports
    // cannot be identified.
    if (ownClients.size() != 1)
        return juce::Result::fail (
            "cannot tell the tool's own JACK ports apart from those of another client that "
            "started at the same moment; run the measurement again");

    const auto own = ownClients[0] + ":";

    // Opened with empty channel masks, so JUCE connects none of its ports; the connections are
    // made below.
    if (auto error = o.device->open ({}, {}, s.sampleRate, live.bufferSize); error.isNotEmpty())
        return juce::Result::fail ("JACK: " + error);

    o.sampleRate = o.device->getCurrentSampleRate();

    // The mismatch matters only when --rate was given; otherwise the server's rate is adopted.
    if (live.rateGiven && o.sampleRate != s.sampleRate)
        return juce::Result::fail (
            "the JACK server runs at " + juce::String (o.sampleRate) + " Hz, not " +
            juce::String (s.sampleRate) +
            " Hz, and a client cannot change it: leave out --rate, or restart the server "
            "at that rate");

    // The size is set through JackPorts after the device opens, so the server's old size is
    // restored when o.jack goes away.
    if (live.bufferSize > 0)
        if (auto r = o.jack->setBufferSize (live.bufferSize); r.failed())
            return r;

    o.bufferSize = o.device->getCurrentBufferSizeSamples();

    // The size is read back from the device, which reports whatever the server really runs at.
    if (live.bufferSize > 0 && o.bufferSize != live.bufferSize)
        return juce::Result::fail ("the JACK server kept its buffer size " + juce::String (o.bufferSize) +
                                   " instead of " + juce::String (live.bufferSize));

    // Connects the tool's out_1 to the send, the return to in_1 and the reference to in_2. The
    // reference pair is skipped when no reference was given, because its source is empty.
    for (const auto& [source, destination] :
         {std::pair (own + "out_1", send), std::pair (returned, own + "in_1"),
          std::pair (reference, own + "in_2")})
        if (source.isNotEmpty())
            if (auto r = o.jack->connect (source, destination); r.failed())
                return r;

    // The device learns its connections only through the message thread, so it must have seen them
    // before the callback's active channels can be relied on.
    if (! waitForActiveChannels (*o.device, inputsNeeded))
        return juce::Result::fail ("JUCE's JACK device did not take up the connections of its ports");

    // In order: send on output 0, return on input 0, and reference on input 1, or -1 when there is
    // none.
    o.channels = {0, 0, live.hasReference() ? 1 : -1};
    o.sendName = send;
    o.returnName = returned;
    o.referenceName = reference;
    return juce::Result::ok();
}

/** The rate an ALSA device runs at when none is asked for: 48 kHz, the common rate of interfaces, if
    it offers it. */
double defaultAlsaRate (const juce::Array<double>& rates)
{
    // Falls back to the first rate the device offers.
    return rates.contains (48000.0) ? 48000.0 : rates.getFirst();
}

juce::Result openAlsa (const MeasureSettings& s, OpenedLiveDevice& o)
{
    const auto& live = s.live;
    o.type = createScannedDeviceType ("ALSA");

    if (o.type == nullptr)
        return juce::Result::fail ("this build of the tool has no ALSA support");

    const auto outputs = o.type->getDeviceNames (false);
    const auto inputs = o.type->getDeviceNames (true);

    if (outputs.isEmpty() || inputs.isEmpty())
        return juce::Result::fail ("no ALSA device with both outputs and inputs was found (outputs: " +
                                   listed (outputs) + "; inputs: " + listed (inputs) + ")");

    // When no device is named, the type's default output and input devices are used, and these may
    // be two different devices.
    const auto outputName =
        live.deviceName.isNotEmpty() ? live.deviceName : outputs[o.type->getDefaultDeviceIndex (false)];
    const auto inputName =
        live.deviceName.isNotEmpty() ? live.deviceName : inputs[o.type->getDefaultDeviceIndex (true)];

    // If exactly one side knows the name, the message says which direction the device lacks; if
    // neither does, it says no such device exists.
    if (! outputs.contains (outputName) || ! inputs.contains (inputName))
        return juce::Result::fail ((outputs.contains (outputName) || inputs.contains (inputName)
                                        ? "the ALSA device \"" + live.deviceName + "\" has no " +
                                              (outputs.contains (outputName) ? "inputs" : "outputs")
                                        : "no ALSA device \"" + live.deviceName + "\"") +
                                   "; ALSA devices with outputs: " + listed (outputs) +
                                   "; with inputs: " + listed (inputs));

    o.device.reset (o.type->createDevice (outputName, inputName));

    if (o.device == nullptr)
        return juce::Result::fail ("JUCE's ALSA device \"" + outputName + "\" did not open");

    const auto numOutputs = o.device->getOutputChannelNames().size();
    const auto numInputs = o.device->getInputChannelNames().size();

    // Channels are numbered from 1 on the command line, and each must be within the device's
    // channel count: --return 3 on a two-input device fails.
    for (const auto& [option, channel, available] :
         {std::tuple (juce::String ("send"), live.send, numOutputs),
          std::tuple (juce::String ("return"), live.returnPort, numInputs),
          std::tuple (juce::String ("reference"), live.reference, numInputs)})
        if (channel.isNotEmpty() && channel.getIntValue() > available)
            return juce::Result::fail (
                "--" + option + " " + channel + ": the ALSA device \"" +
                (option == "send" ? outputName : inputName) + "\" has " +
                (available == 0 ? juce::String ("no") : "channels 1 to " + juce::String (available)) +
                (option == "send" ? " to send to" : " to record"));

    const auto rates = o.device->getAvailableSampleRates();

    if (rates.isEmpty())
        return juce::Result::fail ("the ALSA device \"" + outputName +
                                   "\" offers no sample rate (is it in use?)");

    juce::StringArray rateNames;

    for (auto rate : rates)
        rateNames.add (juce::String (rate) + " Hz");

    if (live.rateGiven && ! rates.contains (s.sampleRate))
        return juce::Result::fail ("the ALSA device \"" + outputName + "\" does not run at " +
                                   juce::String (s.sampleRate) + " Hz; it offers " + listed (rateNames));

    // A given rate was checked above; otherwise 48 kHz is preferred.
    const auto rate = live.rateGiven ? s.sampleRate : defaultAlsaRate (rates);
    // A buffer size of zero or below means the device's default.
    const auto buffer = live.bufferSize > 0 ? live.bufferSize : o.device->getDefaultBufferSize();
    // Channel numbers become 0-based bit indices for the channel masks.
    const auto returnChannel = live.returnPort.getIntValue() - 1;
    const auto referenceChannel = live.hasReference() ? live.reference.getIntValue() - 1 : -1;

    juce::BigInteger inputMask, outputMask;
    outputMask.setBit (live.send.getIntValue() - 1);
    inputMask.setBit (returnChannel);

    if (referenceChannel >= 0)
        inputMask.setBit (referenceChannel);

    if (auto error = o.device->open (inputMask, outputMask, rate, buffer); error.isNotEmpty())
        return juce::Result::fail ("cannot open the ALSA device \"" + outputName + "\": " + error);

    o.sampleRate = o.device->getCurrentSampleRate();
    o.bufferSize = o.device->getCurrentBufferSizeSamples();

    // The opened rate is checked again, since the device may still open at a different rate than
    // the one asked for.
    if (o.sampleRate != rate)
        return juce::Result::fail ("the ALSA device \"" + outputName + "\" opened at " +
                                   juce::String (o.sampleRate) + " Hz instead of " + juce::String (rate) +
                                   " Hz");

    // The callback sees the enabled channels only, in ascending order.
    o.channels.send = 0;
    // Return 3 with reference 1 (indices 2 and 0) puts the reference first, so the reference is
    // callback input 0 and the return input 1. Without a reference, the return is input 0.
    o.channels.returned = referenceChannel >= 0 && referenceChannel < returnChannel ? 1 : 0;
    o.channels.reference = referenceChannel < 0 ? -1 : (referenceChannel < returnChannel ? 0 : 1);
    o.sendName = "channel " + live.send + " of " + outputName;
    o.returnName = "channel " + live.returnPort + " of " + inputName;
    o.referenceName = live.hasReference() ? "channel " + live.reference + " of " + inputName : juce::String();
    return juce::Result::ok();
}
} // namespace

std::unique_ptr<juce::AudioIODeviceType> createScannedDeviceType (const juce::String& typeName)
{
    // Any name other than "JACK" gives the ALSA type.
    std::unique_ptr<juce::AudioIODeviceType> type (
        typeName == "JACK" ? juce::AudioIODeviceType::createAudioIODeviceType_JACK()
                           : juce::AudioIODeviceType::createAudioIODeviceType_ALSA());

    // The scan has to run before getDeviceNames or createDevice can be used on the type.
    if (type != nullptr)
        type->scanForDevices();

    return type;
}

void OpenedLiveDevice::close()
{
    // The JACK connections are removed before the device closes; jack is null on the ALSA path.
    if (jack != nullptr)
        jack->disconnectAll();

    if (device != nullptr)
        device->close();
}

juce::Result openLiveDevice (const MeasureSettings& settings, OpenedLiveDevice& opened)
{
    // Any device type other than "JACK" opens through ALSA.
    return settings.live.deviceType == "JACK" ? openJack (settings, opened) : openAlsa (settings, opened);
}
