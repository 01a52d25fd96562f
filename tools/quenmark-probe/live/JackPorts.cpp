/*
 * Wraps a libjack client that only patches connections and adjusts the server's buffer size.
 * open() must succeed before any other member is used, since they all go through the client
 * handle. connect() records each connection it makes. The destructor undoes those connections,
 * restores the buffer size found before the first change and closes the client.
 */
#include "live/JackPorts.h"

#include <jack/jack.h>

#include <cerrno>
#include <cstdlib>

namespace
{
// Receives libjack's messages and drops them.
void ignoreMessage (const char*) {}

/** Takes a list that libjack allocated, for example from jack_get_ports. */
juce::StringArray takePortList (const char** names)
{
    juce::StringArray list;

    // jack_get_ports returns null when no port matches, which yields an empty list.
    if (names == nullptr)
        return list;

    // The array ends with a null entry.
    for (auto** name = names; *name != nullptr; ++name)
        list.add (juce::String::fromUTF8 (*name));

    // The names are copied into JUCE strings first, because jack_free releases the array they
    // point into.
    jack_free (names);
    return list;
}
} // namespace

JackPorts::~JackPorts()
{
    if (client == nullptr)
        return;

    disconnectAll();

    // originalBufferSize is non-zero only after setBufferSize has changed the size, so the server
    // is reset only when this object altered it.
    if (originalBufferSize > 0 && originalBufferSize != bufferSize())
        jack_set_buffer_size (client, (jack_nframes_t) originalBufferSize);

    jack_client_close (client);
}

void JackPorts::silenceMessages()
{
    jack_set_error_function (ignoreMessage);
    jack_set_info_function (ignoreMessage);
}

juce::String JackPorts::serverName()
{
    const auto* name = std::getenv ("JACK_DEFAULT_SERVER");
    // An unset or empty variable both mean the server named "default".
    return name != nullptr && *name != 0 ? juce::String::fromUTF8 (name) : juce::String ("default");
}

juce::Result JackPorts::open()
{
    jack_status_t status{};
    // JackNoStartServer makes the call fail instead of launching a server.
    client = jack_client_open ("quenmark-probe-patch", JackNoStartServer, &status);

    // JackServerFailed separates "no server" from a server that refused the client.
    if (client == nullptr && (status & JackServerFailed) != 0)
        return juce::Result::fail ("no JACK server is running (server \"" + serverName() +
                                   "\"): start one (jackd, or PipeWire's JACK server), or measure through "
                                   "--device alsa");

    if (client == nullptr)
        return juce::Result::fail ("the JACK server \"" + serverName() + "\" refused the tool's client");

    return juce::Result::ok();
}

juce::StringArray JackPorts::ports (bool inputs) const
{
    return takePortList (jack_get_ports (client, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                         inputs ? JackPortIsInput : JackPortIsOutput));
}

juce::StringArray JackPorts::allPorts() const
{
    return takePortList (jack_get_ports (client, nullptr, JACK_DEFAULT_AUDIO_TYPE, 0));
}

juce::Result JackPorts::connect (const juce::String& source, const juce::String& destination)
{
    const auto error = jack_connect (client, source.toRawUTF8(), destination.toRawUTF8());

    // A connection that was there before stays when the tool is done.
    if (error == EEXIST)
        return juce::Result::ok();

    if (error != 0)
        return juce::Result::fail ("JACK refused to connect " + source + " to " + destination);

    // Stored as source and destination joined by a newline, which disconnectAll splits again.
    connections.add (source + "\n" + destination);
    return juce::Result::ok();
}

void JackPorts::disconnectAll()
{
    for (const auto& connection : connections)
        jack_disconnect (client, connection.upToFirstOccurrenceOf ("\n", false, false).toRawUTF8(),
                         connection.fromFirstOccurrenceOf ("\n", false, false).toRawUTF8());

    connections.clear();
}

int JackPorts::bufferSize() const
{
    return (int) jack_get_buffer_size (client);
}

double JackPorts::sampleRate() const
{
    return (double) jack_get_sample_rate (client);
}

juce::Result JackPorts::setBufferSize (int samples)
{
    const auto previous = bufferSize();

    if (samples == previous)
        return juce::Result::ok();

    if (jack_set_buffer_size (client, (jack_nframes_t) samples) != 0)
        return juce::Result::fail ("the JACK server refused the buffer size " + juce::String (samples) +
                                   " (it runs at " + juce::String (previous) + ")");

    // Only the first change records the size to restore, so after several calls the destructor
    // still returns to the size the server had at first.
    if (originalBufferSize == 0)
        originalBufferSize = previous;

    return juce::Result::ok();
}
