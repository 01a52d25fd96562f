#include "live/LiveRecording.h"

#include "live/LiveDevices.h"
#include "live/LiveSignal.h"
#include "live/SignalArrival.h"
#include "platform/Interruption.h"
#include "TestSignal.h"

#include <cmath>
#include <iostream>

namespace
{
constexpr double silentBelowDb = -60.0;
constexpr double clipsFromDb = -0.1;
constexpr double clipMarginDb = -3.0; // the peak a suggested level aims at
constexpr double lowSignalToNoiseDb = 40.0;

double toDb (double gain)
{
    return 20.0 * std::log10 (std::max (gain, 1.0e-10));
}

double peakDb (const std::vector<float>& samples, size_t from, size_t to)
{
    float peak = 0.0f;

    for (auto i = from; i < std::min (to, samples.size()); ++i)
        peak = std::max (peak, std::abs (samples[i]));

    return toDb (peak);
}

double rms (const std::vector<float>& samples, size_t from, size_t to)
{
    double sum = 0.0;

    for (auto i = from; i < to; ++i)
        sum += (double) samples[i] * (double) samples[i];

    return to > from ? std::sqrt (sum / (double) (to - from)) : 0.0;
}

/** The test signal's options at the device's rate: the sine must still fill the capture length and
    stay below half the rate. */
juce::Result adaptToRate (MeasureSettings& s, double rate)
{
    const auto minimumSeconds = std::ceil (s.captureLength() / rate * 1000.0) / 1000.0;

    if (! s.live.secondsGiven)
        s.seconds = minimumSeconds + 0.5;
    else if (s.seconds < minimumSeconds)
        return juce::Result::fail (
            "--seconds " + juce::String (s.seconds) + " is too short: the capture length needs " +
            juce::String (minimumSeconds, 3) + " s at the device's " + juce::String (rate) + " Hz");

    if (s.frequency > 0.45 * rate)
        return juce::Result::fail ("--freq " + juce::String (s.frequency) +
                                   " Hz is too high for the device's " + juce::String (rate) + " Hz");

    s.sampleRate = rate;
    return juce::Result::ok();
}

/** Refuses a capture that cannot be fitted: silent, too quiet or clipping on an input. Whether the
    lead-in was found there tells a return too quiet to measure from one where nothing came back. */
juce::Result checkLevels (const std::vector<float>& samples, const juce::String& name, bool isReference,
                          const LiveSignal& signal, double levelDb, double rate, bool leadInFound)
{
    const auto from = (size_t) signal.silenceLength;
    const auto peak = peakDb (samples, from, samples.size());

    if (peak < silentBelowDb && leadInFound)
        return juce::Result::fail ("the signal came back on " + name + ", but too quiet to measure (peak " +
                                   juce::String (peak, 1) + " dBFS, below " +
                                   juce::String (silentBelowDb, 0) + " dBFS): raise --level from " +
                                   juce::String (levelDb, 1) + " dBFS, or the " +
                                   (isReference ? "loopback's" : "unit's output") + " gain");

    // The capture ends once the slowest return accepted is overdue: a unit slower than that is silent too.
    if (peak < silentBelowDb)
        return juce::Result::fail ("nothing came back on " + name + ": is " +
                                   (isReference ? juce::String ("the loopback") : juce::String ("the unit")) +
                                   " connected and powered, with a delay under " +
                                   juce::String (1000.0 * signal.longestDelay / rate, 1) + " ms? (" +
                                   (peak <= toDb (0.0) ? juce::String ("digital silence")
                                                       : "peak " + juce::String (peak, 1) + " dBFS") +
                                   ")");

    // The peak is known: the level that puts it 3 dB under full scale, one retry away. An input that
    // stops at full scale may hide more, hence "or less".
    if (peak >= clipsFromDb)
        return juce::Result::fail (
            (isReference ? "the reference on " : "the return on ") + name + " clips (peak " +
            juce::String (peak, 2) + " dBFS): lower --level from " + juce::String (levelDb, 1) + " to " +
            juce::String (std::max (-60.0, levelDb - (peak - clipMarginDb)), 1) + " dBFS or less, or the " +
            (isReference ? "loopback's" : "unit's output") + " gain");

    return juce::Result::ok();
}

/** The delay of the lead-in in an input, or the reason it was not found. */
juce::Result findDelay (const std::vector<float>& recorded, const juce::String& name,
                        const LiveSignal& signal, double rate, int& delay)
{
    const std::vector<float> leadIn (signal.samples.begin() + signal.silenceLength,
                                     signal.samples.begin() + signal.silenceLength + broadbandLeadInLength);
    const auto arrival = findSignalArrival (leadIn, recorded, signal.silenceLength, signal.longestDelay);
    const auto ms = [rate] (int samples) { return juce::String (1000.0 * samples / rate, 1) + " ms"; };

    if (arrival.outcome == SignalArrival::Outcome::ambiguous)
        return juce::Result::fail ("the delay on " + name + " is ambiguous: the lead-in arrives both after " +
                                   juce::String (arrival.delay) + " and after " +
                                   juce::String (arrival.otherDelay) +
                                   " samples (an echo, or a second path from the send?)");

    if (arrival.outcome == SignalArrival::Outcome::notFound)
        return juce::Result::fail ("the sent signal was not found on " + name + " at any delay from 0 to " +
                                   juce::String (signal.longestDelay) + " samples (" +
                                   ms (signal.longestDelay) +
                                   ") searched: is it the unit's output, and the unit's input the send?");

    delay = arrival.delay;
    return juce::Result::ok();
}

/** The noise floor of the return, from the silence before the signal, against the signal's level. */
juce::String reportNoise (const std::vector<float>& returned, const LiveSignal& signal, int delay,
                          const juce::String& name)
{
    const auto noise = rms (returned, 0, (size_t) signal.silenceLength);
    const auto fittedStart = (size_t) (signal.silenceLength + delay);
    const auto level = rms (returned, fittedStart, fittedStart + (size_t) signal.fittedLength);

    if (noise <= 0.0)
        return "noise floor: digital silence on " + name + ", signal-to-noise unlimited";

    const auto ratioDb = toDb (level) - toDb (noise);

    if (ratioDb < lowSignalToNoiseDb)
        std::cerr << "warning: the signal-to-noise ratio on " << name << " is " << juce::String (ratioDb, 1)
                  << " dB, below " << lowSignalToNoiseDb
                  << " dB: the noise blurs the curve; raise --level or the unit's output, or find the hum"
                  << std::endl;

    return "noise floor " + juce::String (toDb (noise), 1) + " dBFS, signal-to-noise " +
           juce::String (ratioDb, 1) + " dB";
}

/** The delays of the return and the reference, found while the capture goes on. */
struct Arrivals
{
    bool searched = false;
    juce::Result found = juce::Result::fail ("the capture ended before the lead-in could come back");
    int returnDelay = 0, referenceDelay = 0;
    bool returnFound = false, referenceFound = false;
};

/** Once the slowest return the tool accepts has had time to bring the lead-in back, finds it and ends
    the capture as soon as the faded-out sine is back too, instead of waiting out the whole range. */
void findArrivals (Arrivals& arrivals, SignalCapture& capture, const OpenedLiveDevice& opened,
                   const LiveSignal& signal, size_t recorded)
{
    if (arrivals.searched ||
        recorded < (size_t) (signal.silenceLength + broadbandLeadInLength + signal.longestDelay))
        return;

    arrivals.searched = true;
    arrivals.found =
        findDelay (capture.returned(), opened.returnName, signal, opened.sampleRate, arrivals.returnDelay);
    arrivals.returnFound = arrivals.found.wasOk();

    if (arrivals.found.wasOk() && opened.channels.reference >= 0)
    {
        arrivals.found = findDelay (capture.reference(), opened.referenceName, signal, opened.sampleRate,
                                    arrivals.referenceDelay);
        arrivals.referenceFound = arrivals.found.wasOk();
    }

    // A return (or reference) without the lead-in is not worth the rest of the signal: it fades out
    // now, so that the unit never gets a click, and the capture ends.
    if (arrivals.found.wasOk())
        capture.finishAt (
            (size_t) (signal.soundLength + std::max (arrivals.returnDelay, arrivals.referenceDelay)));
    else
        capture.fadeOutNow (juce::roundToInt (0.01 * opened.sampleRate));
}

std::vector<float> slice (const std::vector<float>& samples, int from, int length)
{
    return {samples.begin() + from, samples.begin() + from + length};
}
} // namespace

juce::Result recordLive (MeasureSettings& s, Recording& recording)
{
    // From here until the device is closed and its server's buffer size put back, Ctrl-C and SIGTERM
    // wind the capture down instead of leaving the server changed for every other client.
    const ScopedInterruptCatcher catcher;
    const auto interrupted = []
    { return juce::Result::fail (juce::String ("interrupted (") + interruptName() + ")"); };

    JackPorts::silenceMessages();
    OpenedLiveDevice opened;

    if (auto r = openLiveDevice (s, opened); r.failed())
        return interruptRequested() ? interrupted() : r;

    if (auto r = adaptToRate (s, opened.sampleRate); r.failed())
        return r;

    const auto signal = generateLiveSignal (s);
    SignalCapture capture (signal.samples, opened.channels);
    int dropouts = 0;
    Arrivals arrivals;
    const auto captured =
        capture.run (*opened.device, opened.sampleRate, dropouts,
                     [&] (size_t recorded) { findArrivals (arrivals, capture, opened, signal, recorded); });
    opened.close();

    if (captured.failed())
        return captured;

    if (dropouts > 0)
        return juce::Result::fail (
            juce::String (dropouts) + (dropouts == 1 ? " dropout" : " dropouts") +
            " during the capture: try --buffer " +
            juce::String (juce::jlimit (1024, maxLiveBufferSize, 2 * opened.bufferSize)));

    const auto& live = s.live;

    if (auto r = checkLevels (capture.returned(), opened.returnName, false, signal, s.levelDb,
                              opened.sampleRate, arrivals.returnFound);
        r.failed())
        return r;

    if (live.hasReference())
        if (auto r = checkLevels (capture.reference(), opened.referenceName, true, signal, s.levelDb,
                                  opened.sampleRate, arrivals.referenceFound);
            r.failed())
            return r;

    if (arrivals.found.failed())
        return arrivals.found;

    const auto returnDelay = arrivals.returnDelay, referenceDelay = arrivals.referenceDelay;
    const auto start = signal.silenceLength;
    recording.sampleRate = s.sampleRate;
    recording.device = juce::String (live.deviceType == "JACK" ? "JACK " : "ALSA ") + opened.returnName +
                       " (sent to " + opened.sendName + ")";
    recording.signal = juce::String (s.frequency) + " Hz sine at " + juce::String (s.levelDb) + " dBFS, " +
                       juce::String (s.sampleRate) + " Hz, buffer " + juce::String (opened.bufferSize) +
                       (live.hasReference() ? ", X from " + opened.referenceName : juce::String());
    recording.input = live.hasReference()
                          ? slice (capture.reference(), start + referenceDelay, signal.fittedLength)
                          : slice (signal.samples, start, signal.fittedLength);
    recording.output = slice (capture.returned(), start + returnDelay, signal.fittedLength);
    recording.leadInLength = broadbandLeadInLength;
    recording.alignedDelay = returnDelay - referenceDelay;
    recording.summaryNote = reportNoise (capture.returned(), signal, returnDelay, opened.returnName);
    std::cerr << "captured " << opened.returnName
              << (live.hasReference() ? " against " + opened.referenceName : "") << ", sent to "
              << opened.sendName << ", at " << s.sampleRate << " Hz, buffer " << opened.bufferSize
              << "; played " << juce::String ((double) signal.soundLength / s.sampleRate, 3) << " s; "
              << recording.summaryNote << std::endl;
    return juce::Result::ok();
}
