/*
 * Turns the measure command's arguments into a MeasureSettings and rejects contradictory or
 * impossible combinations before anything is recorded. The option table drives both Arguments'
 * parsing and the help text. readSettings reads every value through Arguments' checked reads,
 * which keep only the first failure and return fallbacks after it, so all reads run and failed()
 * is asked once at the end. The read order matters: the rate comes before the frequency whose
 * bound depends on it, and the live settings and capture length come before the signal-length and
 * memory checks that use them. The memory helpers estimate a measurement's peak footprint and
 * compare it with half the machine's memory.
 */
#include "measure/MeasureOptions.h"

#include "live/LiveSettings.h"
#include "output/OutputFiles.h"

#include "TestSignal.h"

#include <cmath>

namespace
{
// Each entry gives the option name, its value name (nullptr for a flag) and its help line; only
// --param sets repeatable, so giving any other option twice makes Arguments fail.
const std::vector<OptionSpec> measureOptions{
    {"dut", "builtin:NAME", "a built-in device: identity, tanh, hardclip, diode, fold, hysteresis"},
    {"input", "FILE", "recording of the device's input (WAV, AIFF, FLAC; channel 0)"},
    {"output", "FILE", "recording of the device's output, same rate and length"},
    {"plugin", "PATH", "plug-in to measure: VST3 or LADSPA file, LV2 bundle folder or LV2 URI"},
    {"param", "NAME=VALUE", "set a plug-in parameter by name or ID, in its units (repeatable; see params)",
     true},
    {"device", "TYPE[:NAME]", "an audio interface: jack or alsa, and a device (see devices)"},
    {"send", "OUT", "with --device: the output to the unit, a JACK port or an ALSA channel number"},
    {"return", "IN", "with --device: the input from the unit's output"},
    {"reference", "IN", "with --device: an input looped back from the send, recorded as X"},
    {"buffer", "N",
     "with --device: the interface's buffer size, 16 to 8192, a power of two for JACK "
     "(default: the device's)"},
    {"drive", "D", "drive of builtin:tanh, 0.1 to 100 (default 3)"},
    {"freq", "HZ", "test sine frequency (default 100)"},
    {"level", "DB", "test sine level, -60 to 0 dBFS (default 0; -12 with --device)"},
    {"seconds", "S", "test sine length (default: the capture length plus 0.5 s)"},
    {"rate", "HZ", "sample rate of the test signal, 8000 to 384000 (default 48000; a device's own)"},
    {"block", "N", "block size the processor is driven with, 1 to 65536 (default 512)"},
    {"algorithm", "mean|odr", "estimator (default mean)"},
    {"length", "16k|32k|64k|128k", "capture length: newest pairs fitted (default 64k)"},
    {"smoothing", "N", "smoothing window, 1 to 100 (default 50)"},
    {"latency-x", "SAMPLES", "delay of the device input (X), 0 to 512 (default 0)"},
    {"latency-y", "SAMPLES", "delay of the device output (Y), 0 to 512 (default 0)"},
    {"detect-latency", nullptr, "find the delay between input and output, up to 512 samples, and apply it"},
    {"out", "FILE.tfunc", "write the preset"},
    {"artist", "NAME", "artist written into the preset (default: the stored artist setting)"},
    {"png", "FILE", "write a plot of the curve over the X/Y pairs"},
    {"csv", "FILE", "write the 16384 table points as x,y"},
    {"help", nullptr, "show this help"},
};

// "odr" is index 0 and "mean" index 1. Measurement code tests algorithmIndex == 1 for Mean, so
// this order must not change, and the fallback index 1 below makes Mean the default.
const juce::StringArray algorithmNames{"odr", "mean"}; // indices of the captureAlgorithm choice

// A relative path resolves against the current working directory. An absent option gives a default
// juce::File, which later code compares against to mean "not asked for".
juce::File fileArgument (const Arguments& args, const juce::String& name)
{
    return args.has (name) ? juce::File::getCurrentWorkingDirectory().getChildFile (args.text (name))
                           : juce::File();
}

/** Reads and cross-checks the options; false with args.failed() set on the first problem. */
bool readSettings (Arguments& args, MeasureSettings& s)
{
    // Only the first stray positional is named; fail would keep just one message anyway.
    if (! args.positionals().isEmpty())
        args.fail ("unexpected argument \"" + args.positionals()[0] + "\" (see --help)");

    // --input and --output count together as one source, so a recording pair is one choice. A lone
    // --input also counts as one and is caught by the pairing check below.
    const int sources = (args.has ("dut") ? 1 : 0) + (args.has ("input") || args.has ("output") ? 1 : 0) +
                        (args.has ("plugin") ? 1 : 0) + (args.has ("device") ? 1 : 0);

    if (sources != 1)
        args.fail ("choose one device: --dut builtin:NAME, --input FILE --output FILE, --plugin PATH, or "
                   "--device TYPE[:NAME]");
    else if (args.has ("input") != args.has ("output"))
        args.fail ("a recording needs both --input and --output");

    if (args.has ("dut"))
    {
        const auto dut = args.text ("dut");

        // Without the prefix, the unknown-name check below still runs, but Arguments::fail keeps
        // only this first message.
        if (! dut.startsWith ("builtin:"))
            args.fail ("--dut expects builtin:NAME, got \"" + dut + "\"");

        s.builtinName = dut.fromFirstOccurrenceOf ("builtin:", false, false);

        if (! builtinDeviceNames().contains (s.builtinName))
            args.fail ("unknown built-in device \"" + s.builtinName + "\" (one of " +
                       builtinDeviceNames().joinIntoString (", ") + ")");
    }

    s.inputFile = fileArgument (args, "input");
    s.outputFile = fileArgument (args, "output");
    s.pluginPath = args.text ("plugin");
    s.pluginParameters = args.all ("param");

    // Every source except a recording pair generates its test signal, so the signal-shaping
    // options are refused only when --input is given.
    const bool generated = ! args.has ("input");

    for (auto* name : {"freq", "level", "seconds", "rate"})
        if (! generated && args.has (name))
            args.fail (juce::String ("--") + name +
                       " applies to the generated test signal, not to recordings");

    if (args.has ("drive") && s.builtinName != "tanh")
        args.fail ("--drive applies to builtin:tanh only");

    if (args.has ("param") && ! args.has ("plugin"))
        args.fail ("--param applies to --plugin only");

    s.drive = args.number ("drive", defaultTanhDrive, 0.1, 100.0);
    // The rate is read before --freq because the frequency's upper bound is 0.45 times it. At the
    // default 48000 Hz, --freq accepts up to 21600 Hz.
    s.sampleRate = args.number ("rate", 48000.0, lowestSampleRate, highestSampleRate, " Hz");
    s.frequency = args.number ("freq", 100.0, 1.0, s.sampleRate * 0.45, " Hz");
    // A live interface defaults to defaultLiveLevelDb, while offline sources default to full
    // scale, 0 dBFS.
    s.levelDb = args.number ("level", args.has ("device") ? defaultLiveLevelDb : 0.0, -60.0, 0.0, " dBFS");
    s.blockSize = args.integer ("block", 512, 1, 65536);

    // Fallback 2 picks "64k" in captureLengthNames; an unknown name also yields these fallbacks
    // after failing.
    s.fit.algorithmIndex = args.choice ("algorithm", algorithmNames, 1);
    s.fit.lengthIndex = args.choice ("length", captureLengthNames, 2);
    s.fit.smoothing = args.integer ("smoothing", 50, 1, 100);
    s.fit.latencyX = args.number ("latency-x", 0.0, 0.0, maxLatency, " samples");
    s.fit.latencyY = args.number ("latency-y", 0.0, 0.0, maxLatency, " samples");
    s.detectLatency = args.has ("detect-latency");

    if (s.detectLatency && (args.has ("latency-x") || args.has ("latency-y")))
        args.fail ("--detect-latency replaces --latency-x and --latency-y; give one or the other");

    // Must come before the memory estimate, which sizes each sample by whether the measurement is
    // live.
    readLiveSettings (args, s);

    // The signal must fill the capture length; a shorter one would be fitted with the silence of the
    // never-written part of the capture.
    const auto minimumSeconds = std::ceil (s.captureLength() / s.sampleRate * 1000.0) / 1000.0;
    // The minimum is rounded up to whole milliseconds, so the three-decimal figure in the error
    // message is never below the true need. For a capture of 65536 samples at 48000 Hz: 65536 /
    // 48000 = 1.36533 s, ceil(1365.33) = 1366, giving 1.366 s minimum and a default of 1.866 s.
    s.seconds = args.number ("seconds", minimumSeconds + 0.5, 0.001, 600.0, " s");

    // Skipped once anything failed, since the values may then be fallbacks and would give a
    // misleading message.
    if (! args.failed() && s.seconds < minimumSeconds)
        args.fail ("--seconds " + args.text ("seconds") + " is too short: the " +
                   captureLengthNames[s.fit.lengthIndex] + " capture length needs at least " +
                   juce::String (minimumSeconds, 3) + " s at " + juce::String (s.sampleRate) + " Hz");

    // The estimate uses the seconds and rate just read, so a long signal at a high rate is refused
    // here rather than running out of memory mid-measurement.
    if (! args.failed() && measurementMemoryBytes (s) > measurementMemoryBudget())
        args.fail ("--seconds " + juce::String (s.seconds) + " at " + juce::String (s.sampleRate) +
                   " Hz needs about " + memoryText (measurementMemoryBytes (s)) +
                   " of memory, more than half of this machine's " +
                   memoryText (2 * measurementMemoryBudget()) + ": shorten --seconds or lower --rate");

    s.presetFile = fileArgument (args, "out");

    // withFileExtension replaces an existing extension: "curve.txt" becomes "curve.tfunc", and
    // "curve" becomes "curve.tfunc".
    if (s.presetFile != juce::File() && ! s.presetFile.hasFileExtension ("tfunc"))
        s.presetFile = s.presetFile.withFileExtension ("tfunc");

    s.pngFile = fileArgument (args, "png");
    s.csvFile = fileArgument (args, "csv");
    s.hasArtist = args.has ("artist");
    // text() is empty both when --artist is absent and when it is given empty; hasArtist tells the
    // two apart.
    s.artist = args.text ("artist");

    // Every requested output is checked before measuring, so an unwritable path fails at once
    // instead of after the recording and fit.
    for (const auto& file : {s.presetFile, s.pngFile, s.csvFile})
        if (file != juce::File())
            if (auto check = checkWritableTarget (file); check.failed())
                args.fail (check.getErrorMessage());

    return ! args.failed();
}
} // namespace

// The order follows the captureLength parameter's choices, and lengthIndex indexes both this list
// and params::captureLengthSamples.
const juce::StringArray captureLengthNames{"16k", "32k", "64k", "128k"};

const std::vector<OptionSpec>& measureOptionSpecs()
{
    return measureOptions;
}

bool readMeasureSettings (Arguments& args, MeasureSettings& settings)
{
    return readSettings (args, settings);
}

juce::int64 measurementMemoryBytes (const MeasureSettings& s)
{
    // Offline, the signal and the device's answer as floats, and a copy of either on the way; live,
    // the signal, the return, the reference and the aligned pair.
    const auto bytesPerSample = s.live.isLive() ? 20.0 : 12.0;
    // One extra second of headroom plus the lead-in. For example, offline, 2 s at 48000 Hz gives
    // (2 + 1) × 48000 = 144000 samples plus the lead-in, times 12 bytes, about 1.7 MB plus the
    // lead-in's share.
    const auto samples = (s.seconds + 1.0) * s.sampleRate + broadbandLeadInLength;
    return (juce::int64) (samples * bytesPerSample);
}

juce::int64 measurementMemoryBudget()
{
    // The megabyte count is cast to int64 before multiplying, so the byte total is computed in 64
    // bits.
    return (juce::int64) juce::SystemStats::getMemorySizeInMegabytes() * 1024 * 1024 / 2;
}

juce::String memoryText (juce::int64 bytes)
{
    const auto megabytes = (double) bytes / (1024.0 * 1024.0);
    // From 1024 MB upward the size is shown in GB with one decimal (1843 MB gives "1.8 GB"); below
    // that, in whole MB (350.4 MB gives "350 MB").
    return megabytes >= 1024.0 ? juce::String (megabytes / 1024.0, 1) + " GB"
                               : juce::String (juce::roundToInt (megabytes)) + " MB";
}
