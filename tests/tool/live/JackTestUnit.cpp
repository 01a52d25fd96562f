/*
 * Simulates an analogue unit as a JACK client on the private server. On each cycle the process
 * callback records its input from the first non-zero sample on, shapes it with the curve, gain and
 * polarity, writes it into a ring-buffer delay line and plays the delayed sample, plus an echo and
 * noise when set. The constructor opens the client, registers both ports, installs the callback
 * and activates; failures go into startResult instead of throwing, so callers check started()
 * first. The audio thread writes received and then publishes its length atomically, and
 * receivedInput() on the test thread reads only up to that length.
 */
#include "JackTestUnit.h"

#include <jack/jack.h>

#include <algorithm>
#include <cmath>
#include <thread>

// The delay line is a power of two above the delay and any buffer, so that its index wraps with a mask.
JackTestUnit::JackTestUnit (const PrivateJackServer& server, Settings unitSettings)
    : settings (std::move (unitSettings))
    , delayLine ((size_t) juce::nextPowerOfTwo (std::max (settings.delay, settings.echoDelay) + 8192), 0.0f)
    , received ((size_t) (8 * PrivateJackServer::sampleRate), 0.0f)
{
    jack_status_t status{};
    // JackNoStartServer never launches a server, and JackUseExactName fails instead of renaming,
    // so the ports stay NAME:in and NAME:out.
    client = jack_client_open (settings.name.toRawUTF8(),
                               (jack_options_t) (JackNoStartServer | JackServerName | JackUseExactName),
                               &status, server.name().toRawUTF8());

    if (client == nullptr)
    {
        startResult =
            juce::Result::fail ("the test unit " + settings.name + " cannot open on " + server.name());
        // client stays null, so the destructor skips the JACK calls.
        return;
    }

    inputPort = jack_port_register (client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    outputPort = jack_port_register (client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);

    // The client stays open on failure and is closed by the destructor.
    if (inputPort == nullptr || outputPort == nullptr ||
        jack_set_process_callback (client, processCallback, this) != 0 || jack_activate (client) != 0)
        startResult = juce::Result::fail ("the test unit " + settings.name + " cannot register and activate");
}

JackTestUnit::~JackTestUnit()
{
    if (client != nullptr)
    {
        // Deactivating first stops the callback before the client and its ports go away.
        jack_deactivate (client);
        jack_client_close (client);
    }
}

double JackTestUnit::curve (double drive, double x)
{
    // A drive of 0 or below passes x unchanged; curve (3, 0.25) = tanh (0.75), which is about
    // 0.635.
    return drive > 0.0 ? std::tanh (drive * x) : x;
}

juce::Result JackTestUnit::connectOutputTo (const juce::String& destination)
{
    return jack_connect (client, output().toRawUTF8(), destination.toRawUTF8()) == 0
               ? juce::Result::ok()
               : juce::Result::fail ("cannot connect " + output() + " to " + destination);
}

std::vector<float> JackTestUnit::receivedInput() const
{
    // receivedLength is stored after the copy, so every sample below it is already written.
    return {received.begin(), received.begin() + (std::ptrdiff_t) receivedLength.load()};
}

double JackTestUnit::noise()
{
    if (settings.noiseRms <= 0.0)
        return 0.0;

    // A linear congruential generator: cheap and free of locks on the audio thread. Uniform noise in
    // [-a, a] has an RMS of a / sqrt (3).
    noiseState = noiseState * 1664525u + 1013904223u;
    // Maps the 32-bit state onto [-1, 1): a state of 0 gives -1.
    const auto uniform = (double) noiseState / 4294967296.0 * 2.0 - 1.0;
    // Scaled so that the RMS equals noiseRms: 0.01 gives a peak of about 0.0173.
    return uniform * settings.noiseRms * std::sqrt (3.0);
}

int JackTestUnit::serverBufferSize() const
{
    return (int) jack_get_buffer_size (client);
}

int JackTestUnit::processCallback (unsigned int numFrames, void* unit)
{
    static_cast<JackTestUnit*> (unit)->process ((int) numFrames);
    return 0;
}

void JackTestUnit::process (int numFrames)
{
    const auto* in = static_cast<const float*> (jack_port_get_buffer (inputPort, (jack_nframes_t) numFrames));
    auto* out = static_cast<float*> (jack_port_get_buffer (outputPort, (jack_nframes_t) numFrames));
    // The delay line's size is a power of two, so size - 1 masks any index into range.
    const auto mask = delayLine.size() - 1;
    bool signalArrived = false;

    // The recording starts at the first sound, however long the tool takes to start playing.
    const auto recorded = receivedLength.load();
    // Once recording has begun, whole buffers are taken; before that, leading zeros are skipped.
    const auto firstSound =
        recorded > 0 ? in : std::find_if (in, in + numFrames, [] (float x) { return x != 0.0f; });
    // Clamped to the space left in the 8-second buffer: a first sound at frame 100 of 256 copies
    // 156 samples.
    const auto toRecord = std::min ((size_t) (in + numFrames - firstSound), received.size() - recorded);
    std::copy_n (firstSound, toRecord, received.begin() + (std::ptrdiff_t) recorded);
    // Stored after the copy, so the test thread never reads unwritten samples.
    receivedLength = recorded + toRecord;

    for (int i = 0; i < numFrames; ++i)
    {
        delayLine[writeIndex] = (float) ((settings.inverting ? -1.0 : 1.0) * settings.outputGain *
                                         curve (settings.drive, (double) in[i]));
        // The unsigned index wraps and is masked: with 16384 slots, a delay of 300 and writeIndex
        // 10 it reads slot 16094; a delay of 0 reads the sample just written.
        const auto direct = delayLine[(writeIndex - (size_t) settings.delay) & mask];
        const auto echo = delayLine[(writeIndex - (size_t) settings.echoDelay) & mask];
        out[i] = (settings.echoDelay > 0 ? 0.5f * (direct + echo) : direct) + (float) noise();
        writeIndex = (writeIndex + 1) & mask;
        // Records whether any non-zero input arrived in this buffer, which gates the one-time
        // stall.
        signalArrived = signalArrived || in[i] != 0.0f;
    }

    // Several buffers long, and shorter than the server's client timeout: it counts an xrun.
    if (settings.stallOnce && signalArrived && ! stalled.exchange (true))
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
}
