#pragma once

#include <juce_core/juce_core.h>

#include <memory>

struct _jack_client;

/** A small JACK client of the tool's own, written against libjack for what JUCE's JACK device does
    not offer: finding ports by name, connecting the device's ports to any other client's ports and
    setting the server's buffer size. JUCE's device plays and records; this client only patches.

    It never starts a server: it finds the one JACK_DEFAULT_SERVER names, or the default one.
*/
class JackPorts
{
public:
    JackPorts() = default;
    ~JackPorts();

    JackPorts (const JackPorts&) = delete;
    JackPorts& operator= (const JackPorts&) = delete;

    /** Connects to the running server; fails when none answers. */
    juce::Result open();

    /** The ports that take a signal (inputs) or give one (outputs); audio ports only. */
    juce::StringArray ports (bool inputs) const;

    /** Every audio port, whichever way it goes. */
    juce::StringArray allPorts() const;

    /** Connects source (an output) to destination (an input) until this object goes away or
        disconnectAll() is called. */
    juce::Result connect (const juce::String& source, const juce::String& destination);

    /** Undoes every connection made here. */
    void disconnectAll();

    int bufferSize() const;
    double sampleRate() const;

    /** Sets the server's buffer size, for every client, until this object goes away. */
    juce::Result setBufferSize (int samples);

    /** The server's name as clients find it. */
    static juce::String serverName();

    /** Keeps libjack's own messages (a missing server, a refused connection) off standard error: the
        tool reports failures itself. Applies to every JACK client in the process. */
    static void silenceMessages();

private:
    _jack_client* client = nullptr;
    juce::StringArray connections; // "source\ndestination"
    int originalBufferSize = 0;
};
