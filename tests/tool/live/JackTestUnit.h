#pragma once

#include "PrivateJackServer.h"

#include <atomic>
#include <vector>

struct _jack_client;
struct _jack_port;

/** A unit under test as a JACK client of the test's own, on the private server: its input "NAME:in"
    goes through tanh (drive · x) and a fixed delay to its output "NAME:out", as an analogue unit
    between an interface's output and input would. Drive 0 passes the signal unchanged: the loopback
    cable of a reference input. */
class JackTestUnit
{
public:
    struct Settings
    {
        juce::String name;
        double drive = 0.0;
        int delay = 0;

        // Stalls the server once, for several buffers, when the signal first arrives: a dropout.
        bool stallOnce = false;

        // White noise added to the output, as an analogue unit's hiss (RMS, full scale 1).
        double noiseRms = 0.0;

        // A second path of this delay, as loud as the first (each at half level): an echo. 0 for none.
        int echoDelay = 0;

        // The output turned over, as an inverting unit (or a swapped cable) gives it.
        bool inverting = false;

        // The output's gain after the curve: below 1, a unit turned down.
        double outputGain = 1.0;
    };

    JackTestUnit (const PrivateJackServer& server, Settings settings);
    ~JackTestUnit();

    JackTestUnit (const JackTestUnit&) = delete;
    JackTestUnit& operator= (const JackTestUnit&) = delete;

    juce::Result started() const { return startResult; }

    juce::String input() const { return settings.name + ":in"; }
    juce::String output() const { return settings.name + ":out"; }

    /** Wires this unit's output to another client's input, as a cable would. */
    juce::Result connectOutputTo (const juce::String& destination);

    /** What reached the unit's input from the first sound on, up to 8 seconds. */
    std::vector<float> receivedInput() const;

    /** The buffer size the server runs at now. */
    int serverBufferSize() const;

    /** The unit's curve at input x. */
    static double curve (double drive, double x);

private:
    static int processCallback (unsigned int numFrames, void* unit);
    void process (int numFrames);
    double noise();

    const Settings settings;
    _jack_client* client = nullptr;
    _jack_port* inputPort = nullptr;
    _jack_port* outputPort = nullptr;
    std::vector<float> delayLine;
    size_t writeIndex = 0;
    std::vector<float> received;
    std::atomic<size_t> receivedLength{0};
    std::atomic<bool> stalled{false};
    juce::uint32 noiseState = 1;
    juce::Result startResult = juce::Result::ok();
};
