#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

/** A JACK server of the test's own: jackd with the dummy backend (no sound card) under a name no user's
    server has, so tests never meet or disturb a real session. It is stopped when this goes away, within
    a bounded time, and also when the test fails. */
class PrivateJackServer
{
public:
    static constexpr int sampleRate = 48000;
    // The dummy backend has no sound card's clock: when a loaded machine wakes its timer a whole buffer
    // late, it counts an xrun. 85 ms buffers make that rare.
    static constexpr int bufferSize = 4096;

    PrivateJackServer();
    ~PrivateJackServer();

    PrivateJackServer (const PrivateJackServer&) = delete;
    PrivateJackServer& operator= (const PrivateJackServer&) = delete;

    /** True once the server answers clients; the reason otherwise. */
    juce::Result started() const { return startResult; }

    const juce::String& name() const { return serverName; }

    /** "JACK_DEFAULT_SERVER=<name>", for the tool's environment. */
    juce::String environment() const { return "JACK_DEFAULT_SERVER=" + serverName; }

private:
    void stop();

    juce::String serverName;
    juce::File log;
    pid_t pid = -1;
    juce::Result startResult = juce::Result::ok();
};
