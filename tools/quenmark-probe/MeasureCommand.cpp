/*
 * Runs the measure command. It reads and cross-checks the options, records one device (a built-in
 * model, a pair of files, an audio interface or a plug-in), checks that the fitted span holds
 * signal and, on request, finds the delay between input and output. It then plays the recording
 * through a PluginAudioProcessor set up with the fit parameters and waits for the fit. The
 * resulting table is judged by its static-model error and written as a preset, a PNG plot and a
 * CSV, as asked. One summary line goes to standard output and warnings go to standard error; usage
 * errors and run failures return different exit codes.
 */
#include "Arguments.h"
#include "Commands.h"
#include "CurvePlot.h"
#include "DeviceRecording.h"
#include "FitQuality.h"
#include "LatencyDetection.h"
#include "LiveRecording.h"
#include "MeasureOptions.h"
#include "OutputFiles.h"
#include "TableFunctions.h"
#include "TestSignal.h"

#include "presets/PresetEncoder.h"
#include "presets/TransferFunctionLibrary.h"
#include "processor/PluginAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace
{
// Each entry gives an option's name, its value placeholder (nullptr for a flag that takes none)
// and its help text. Only param carries a fourth field set to true, and it is also the only option
// read with args.all, so it may be given more than once.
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
    {"buffer", "N", "with --device: the interface's buffer size, 16 to 16384 (default: the device's)"},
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

// A name's position is the value written to the parameter: odr is 0 and mean is 1. That is why the
// default index 1 means Mean, and why settingsText and assessFit test for index 1.
const juce::StringArray algorithmNames{"odr", "mean"}; // indices of the captureAlgorithm choice
// Index 2, the default, is 64k; the same index picks the name shown in messages.
const juce::StringArray lengthNames{"16k", "32k", "64k", "128k"};

juce::File fileArgument (const Arguments& args, const juce::String& name)
{
    // A relative path is resolved against the working directory. An absent option yields the empty
    // juce::File(), which later code compares against to mean that no such output is wanted.
    return args.has (name) ? juce::File::getCurrentWorkingDirectory().getChildFile (args.text (name))
                           : juce::File();
}

/** Reads and cross-checks the options; false with args.failed() set on the first problem. */
bool readSettings (Arguments& args, MeasureSettings& s)
{
    if (! args.positionals().isEmpty())
        args.fail ("unexpected argument \"" + args.positionals()[0] + "\" (see --help)");

    // The two recording options together count as one source, so --input a --output b gives 1,
    // while --dut together with --plugin gives 2 and fails.
    const int sources = (args.has ("dut") ? 1 : 0) + (args.has ("input") || args.has ("output") ? 1 : 0) +
                        (args.has ("plugin") ? 1 : 0) + (args.has ("device") ? 1 : 0);

    // A half-given recording is checked only when exactly one source is chosen, so --output alone
    // gets the clearer message.
    if (sources != 1)
        args.fail ("choose one device: --dut builtin:NAME, --input FILE --output FILE, --plugin PATH, or "
                   "--device TYPE[:NAME]");
    else if (args.has ("input") != args.has ("output"))
        args.fail ("a recording needs both --input and --output");

    if (args.has ("dut"))
    {
        const auto dut = args.text ("dut");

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

    // Without --input the tool generates its own signal, so the signal options are refused only
    // for recordings.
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
    s.sampleRate = args.number ("rate", 48000.0, 8000.0, 384000.0, " Hz");
    // The frequency's upper bound follows the rate just read, 45 % of it: 21600 Hz at 48000 Hz.
    s.frequency = args.number ("freq", 100.0, 1.0, s.sampleRate * 0.45, " Hz");
    // With --device the default level is defaultLiveLevelDb rather than full scale.
    s.levelDb = args.number ("level", args.has ("device") ? defaultLiveLevelDb : 0.0, -60.0, 0.0, " dBFS");
    s.blockSize = args.integer ("block", 512, 1, 65536);

    s.fit.algorithmIndex = args.choice ("algorithm", algorithmNames, 1);
    s.fit.lengthIndex = args.choice ("length", lengthNames, 2);
    s.fit.smoothing = args.integer ("smoothing", 50, 1, 100);
    s.fit.latencyX = args.number ("latency-x", 0.0, 0.0, maxLatency, " samples");
    s.fit.latencyY = args.number ("latency-y", 0.0, 0.0, maxLatency, " samples");
    s.detectLatency = args.has ("detect-latency");

    // Because the two are mutually exclusive, both latencies are still 0 when detection runs, so
    // the detected value fills one of them and the other stays 0.
    if (s.detectLatency && (args.has ("latency-x") || args.has ("latency-y")))
        args.fail ("--detect-latency replaces --latency-x and --latency-y; give one or the other");

    readLiveSettings (args, s);

    // The signal must fill the capture length; a shorter one would be fitted with the silence of the
    // never-written part of the capture.
    const auto minimumSeconds = std::ceil (s.captureLength() / s.sampleRate * 1000.0) / 1000.0;
    // minimumSeconds is the capture length in seconds, rounded up to whole milliseconds: a capture
    // of 65536 samples at 48000 Hz is 1.36533 s, which becomes 1.366 s, and the default adds half
    // a second, giving 1.866 s.
    s.seconds = args.number ("seconds", minimumSeconds + 0.5, 0.001, 600.0, " s");

    // The length check is skipped once anything has failed, since a rejected --rate or --length
    // would make its numbers meaningless.
    if (! args.failed() && s.seconds < minimumSeconds)
        args.fail ("--seconds " + args.text ("seconds") + " is too short: the " +
                   lengthNames[s.fit.lengthIndex] + " capture length needs at least " +
                   juce::String (minimumSeconds, 3) + " s at " + juce::String (s.sampleRate) + " Hz");

    s.presetFile = fileArgument (args, "out");

    // Any other extension is replaced, so both --out curve.bin and --out curve write curve.tfunc.
    if (s.presetFile != juce::File() && ! s.presetFile.hasFileExtension ("tfunc"))
        s.presetFile = s.presetFile.withFileExtension ("tfunc");

    s.pngFile = fileArgument (args, "png");
    s.csvFile = fileArgument (args, "csv");
    s.hasArtist = args.has ("artist");
    s.artist = args.text ("artist");

    // Every requested output is checked before anything is recorded or fitted, so an unwritable
    // path costs no measurement.
    for (const auto& file : {s.presetFile, s.pngFile, s.csvFile})
        if (file != juce::File())
            if (auto check = checkWritableTarget (file); check.failed())
                args.fail (check.getErrorMessage());

    return ! args.failed();
}

//==============================================================================
/** The newest n samples, the span the fit reads. */
std::vector<float> newest (const std::vector<float>& samples, int n)
{
    // When there are fewer than n samples, the whole vector is returned and the start iterator
    // never goes before begin.
    return {samples.end() - std::min ((std::ptrdiff_t) n, (std::ptrdiff_t) samples.size()), samples.end()};
}

juce::Result checkFittable (const MeasureSettings& s, const Recording& recording)
{
    const auto available = (int) recording.input.size();

    // Only the input's length is compared with the capture length; a shorter recording would leave
    // part of the capture unwritten.
    if (available < s.captureLength())
        return juce::Result::fail ("the recordings hold " + juce::String (available) +
                                   " samples, fewer than the " + lengthNames[s.fit.lengthIndex] +
                                   " capture length needs (" + juce::String (s.captureLength()) + ")");

    // Silence is judged over the fitted span only, so a silent start outside it does not matter,
    // while a span whose peak is exactly zero fails.
    if (peakOf (newest (recording.input, s.captureLength())) == 0.0f)
        return juce::Result::fail ("the device input is silent: nothing to fit");

    if (peakOf (newest (recording.output, s.captureLength())) == 0.0f)
        return juce::Result::fail ("the device output is silent: nothing to fit");

    return juce::Result::ok();
}

/** The first n samples: a generated signal's broadband lead-in. */
std::vector<float> first (const std::vector<float>& samples, int n)
{
    return {samples.begin(),
            samples.begin() + std::min ((std::ptrdiff_t) n, (std::ptrdiff_t) samples.size())};
}

void warnIfAmbiguous (const LatencyEstimate& estimate)
{
    if (! estimate.isAmbiguous())
        return;

    // The few peaks nearest to zero say enough; a high-pitched sine has dozens.
    constexpr size_t listed = 5;
    auto peaks = estimate.nearEqualPeaks;
    // Lags are ranked by distance from zero, and stable_sort keeps a lag before its negation where
    // they started that way; the nearest five are then put back in ascending order. Example: -300,
    // -200, -100, 0, 100, 200, 300 rank as 0, -100, 100, -200, 200 and print as -200, -100, 0,
    // 100, 200 plus "and 2 more".
    std::stable_sort (peaks.begin(), peaks.end(), [] (int a, int b) { return std::abs (a) < std::abs (b); });
    const auto shown = std::min (listed, peaks.size());
    std::sort (peaks.begin(), peaks.begin() + (std::ptrdiff_t) shown);

    juce::StringArray lags;

    for (size_t i = 0; i < shown; ++i)
        lags.add (juce::String (peaks[i]));

    if (peaks.size() > shown)
        lags.add ("and " + juce::String (peaks.size() - shown) + " more");

    std::cerr << "warning: the latency is ambiguous: the correlation has " << (int) peaks.size()
              << " peaks of near-equal height (at " << lags.joinIntoString (", ")
              << " samples), as a periodic signal gives; the one nearest to zero was applied. A periodic "
                 "signal cannot tell an inverting unit from a delay of half a period either. Give the "
                 "delay with --latency-x or --latency-y, or record a broadband signal (noise or a chirp)"
              << std::endl;
}

/** The delay of the output behind the input. A recording is read where the fit reads it. A generated
    signal's broadband lead-in correlates at the delay only, which picks the right one of the sine's
    equal peaks (one per period); the sine's peak then gives the delay exactly as the fit sees it,
    at the test frequency. */
LatencyEstimate estimateLatency (const MeasureSettings& s, const Recording& recording)
{
    const auto fittedInput = newest (recording.input, s.captureLength());
    const auto fittedOutput = newest (recording.output, s.captureLength());

    // An aligned recording is off by a fraction of a sample at most.
    const auto searched = recording.alignedDelay.has_value() ? 4 : maxLatency;

    // Without a lead-in only the fitted span is correlated, and the peak nearest to zero among
    // equal ones stands.
    if (recording.leadInLength == 0)
        return detectLatency (fittedInput, fittedOutput, searched);

    const auto coarse = detectLatency (first (recording.input, recording.leadInLength),
                                       first (recording.output, recording.leadInLength), searched);

    if (! coarse.valid)
        return coarse;

    // The search over the fitted span receives the lead-in's delay and its polarity, so the sine's
    // peak is sought near the delay the lead-in settled.
    auto fine = detectLatency (fittedInput, fittedOutput, searched, coarse.delay,
                               coarse.inverted ? Polarity::inverted : Polarity::normal);

    // The sine's peak belongs to the lead-in's delay only if it lies well within a period of it.
    auto period = (double) (2 * searched);

    // period starts at the whole search width and shrinks to the smallest gap between adjacent
    // near-equal peaks. A 100 Hz sine at 48000 Hz has peaks 480 samples apart, so the fine delay
    // may stray up to 120 samples from the coarse one; beyond that, or when the fine search fails,
    // the coarse estimate is returned.
    for (size_t i = 1; i < fine.nearEqualPeaks.size(); ++i)
        period = std::min (period, (double) (fine.nearEqualPeaks[i] - fine.nearEqualPeaks[i - 1]));

    if (! fine.valid || std::abs (fine.delay - coarse.delay) > 0.25 * period)
        return coarse;

    fine.nearEqualPeaks = coarse.nearEqualPeaks; // the lead-in has settled which peak is meant
    return fine;
}

/** Finds the delay and turns it into latencyX (output late) or latencyY (input late). */
juce::Result applyDetectedLatency (MeasureSettings& s, const Recording& recording)
{
    const auto estimate = estimateLatency (s, recording);

    if (! estimate.valid)
        return juce::Result::fail ("cannot detect the latency: the output does not correlate with the input");

    // The parameters hold hundredths of a sample.
    const auto rounded = std::round (std::abs (estimate.delay) * 100.0) / 100.0;
    // A delay that rounds to zero always goes to latencyX, so -0.004 sets latencyX to 0 and leaves
    // latencyY alone. Example: -3.456 becomes latency-y 3.46, and 12.301 becomes latency-x 12.30.
    const bool outputLate = estimate.delay >= 0.0 || rounded == 0.0;
    (outputLate ? s.fit.latencyX : s.fit.latencyY) = rounded;

    // A live recording comes with its round trip already taken out to the whole sample.
    const auto delay = recording.alignedDelay.value_or (0) + estimate.delay;

    // The message adds back the whole samples already taken out of a live recording: 37 aligned
    // plus 0.42 detected prints as lagging by 37.420 samples, though only 0.42 is applied.
    // Anything under 0.005 would print as 0.000, so it is reported as no delay.
    if (std::abs (delay) < 0.005)
        std::cerr << "latency: no delay between input and output";
    else
        std::cerr << "latency: the output " << (delay >= 0.0 ? "lags" : "leads") << " the input by "
                  << juce::String (std::abs (delay), 3) << " samples";

    std::cerr << " (confidence " << juce::String (estimate.confidence, 3)
              << (recording.leadInLength > 0 ? ", resolved by the broadband lead-in" : "") << "); "
              << (recording.alignedDelay.has_value()
                      ? juce::String (*recording.alignedDelay) + " aligned in the recording, the rest "
                      : juce::String())
              << "applied as " << (outputLate ? "latency-x " : "latency-y ") << juce::String (rounded, 2)
              << std::endl;

    // The flag fires below 0.3 on the estimate's 0...1 confidence scale.
    if (estimate.confidence < 0.3)
        std::cerr << "latency: low confidence, check the result" << std::endl;

    warnIfAmbiguous (estimate);
    return juce::Result::ok();
}

//==============================================================================
/** What the fit tells about the measurement: how well the curve models the device, and whether the
    recording suits the estimator. */
struct FitReport
{
    AlignedPairs pairs; // normalised, as fitted
    double staticModelErrorDb = 0.0;
    bool polarityInverted = false;
};

FitReport assessFit (const PluginAudioProcessor& processor, const MeasureSettings& s,
                     const Recording& recording, const std::vector<double>& table)
{
    FitReport report;
    // The pairs are rebuilt from the processor's captured buffers with the same capture length and
    // latencies as the fit, so the error is measured on exactly what was fitted.
    report.pairs = normalisedFitPairs (processor.capturedX, processor.capturedY, s.captureLength(),
                                       s.fit.latencyX, s.fit.latencyY);
    report.staticModelErrorDb = ratioToDecibels (staticModelError (report.pairs, table));
    report.polarityInverted = invertsPolarity (table);

    // The generated test signal is a sine; a recording may be anything.
    const bool isMean = s.fit.algorithmIndex == 1;
    // A lead-in marks a generated signal, and its sine is periodic, so only signals without a
    // lead-in are tested before the Mean estimator is questioned.
    const bool meanOnNonPeriodic = isMean && recording.leadInLength == 0 && ! isPeriodic (report.pairs.x);

    if (meanOnNonPeriodic)
        std::cerr << "note: the recording is not periodic, and the Mean estimator expects a periodic test "
                     "signal such as a sine; --algorithm odr suits noise or music"
                  << std::endl;

    // The estimator is named as a possible cause only when the periodicity note above was printed.
    if (report.staticModelErrorDb > staticDeviceLimitDb)
        std::cerr << "warning: the static-model error is " << juce::String (report.staticModelErrorDb, 1)
                  << " dB: "
                  << (meanOnNonPeriodic ? "the estimator does not suit the recording (see above), or " : "")
                  << "the device is not static at this setting (memory, filtering, level dependence or a "
                     "latency mismatch), and the preset can only approximate it"
                  << std::endl;

    return report;
}

juce::String errorText (const FitReport& report)
{
    // Example: "static-model error -41.7 dB; polarity inverted".
    return "static-model error " + juce::String (report.staticModelErrorDb, 1) + " dB" +
           (report.polarityInverted ? "; polarity inverted" : "");
}

juce::String settingsText (const MeasureSettings& s)
{
    // Example: "Mean, 64k, smoothing 50, latency X 0.00 / Y 0.00"; the same text heads the summary
    // line and the PNG subtitle.
    return juce::String (s.fit.algorithmIndex == 1 ? "Mean" : "ODR") + ", " + lengthNames[s.fit.lengthIndex] +
           ", smoothing " + juce::String (s.fit.smoothing) + ", latency X " +
           juce::String (s.fit.latencyX, 2) + " / Y " + juce::String (s.fit.latencyY, 2);
}

juce::Result savePresetFile (PluginAudioProcessor& processor, const MeasureSettings& s,
                             const std::vector<double>& table, juce::File& writtenTo)
{
    // Creating the parent folder first lets --out name a folder that does not exist yet.
    if (auto folder = s.presetFile.getParentDirectory().createDirectory(); folder.failed())
        return folder;

    auto& library = *processor.presetLibrary;
    // The target is looked up before saving, so the failure message can name the path even when
    // nothing was written.
    writtenTo = library.getSaveTarget (s.presetFile);

    bool saved = false;

    if (s.hasArtist)
    {
        // The stored artist setting is what the processor writes; an explicit artist goes through a
        // library of its own with the same folders.
        TransferFunctionLibrary withArtist (
            library.factoryFolder, library.userFolder, library.fileExtension,
            [&] (juce::MemoryBlock& out)
            {
                auto encoded = encodeTransferFunctionPreset (table, s.artist);
                // A failed encoding hands over an empty block rather than leaving out unchanged.
                out = encoded.ok ? encoded.data : juce::MemoryBlock();
            },
            [] (const juce::String&) {});
        saved = withArtist.savePreset (s.presetFile);
    }
    else
    {
        saved = library.savePreset (s.presetFile);
    }

    return saved ? juce::Result::ok()
                 : juce::Result::fail ("cannot write the preset " + displayPath (writtenTo));
}

juce::Result writeOutputs (PluginAudioProcessor& processor, const MeasureSettings& s,
                           const Recording& recording, const std::vector<double>& table,
                           const FitReport& report, juce::StringArray& written)
{
    // Outputs are written in a fixed order (preset, PNG, CSV), and the first failure returns at
    // once; files written before it stay on disk but are not reported.
    if (s.presetFile != juce::File())
    {
        juce::File target;

        if (auto r = savePresetFile (processor, s, table, target); r.failed())
            return r;

        written.add (displayPath (target));
    }

    if (s.pngFile != juce::File())
    {
        // The subtitle joins the fit settings, the error and the recording's signal description;
        // the dots are the normalised pairs the error was measured on.
        CurvePlotContent plot{recording.device,
                              settingsText (s) + "; " + errorText (report) + "; " + recording.signal,
                              table,
                              {report.pairs.x.begin(), report.pairs.x.end()},
                              {report.pairs.y.begin(), report.pairs.y.end()}};

        if (auto r = writeCurvePlotPng (s.pngFile, plot); r.failed())
            return r;

        written.add (displayPath (s.pngFile));
    }

    if (s.csvFile != juce::File())
    {
        const auto csv = tableToCsv (table);

        if (auto r = writeFileAtomically (s.csvFile,
                                          [&] (const juce::File& f) { return f.replaceWithText (csv); });
            r.failed())
            return r;

        written.add (displayPath (s.csvFile));
    }

    return juce::Result::ok();
}
} // namespace

const std::vector<OptionSpec>& measureOptionSpecs()
{
    // Exposes the same option table, and below the same validation, to callers outside this file.
    return measureOptions;
}

bool readMeasureSettings (Arguments& args, MeasureSettings& settings)
{
    return readSettings (args, settings);
}

int runMeasure (const juce::StringArray& argList)
{
    const auto started = juce::Time::getMillisecondCounterHiRes();
    Arguments args (argList, measureOptions);

    // --help is answered before any validation, so it succeeds even alongside bad options.
    if (args.has ("help"))
    {
        std::cout << formatHelp (
            "quenmark-probe measure (--dut builtin:NAME | --input FILE --output FILE | "
            "--plugin PATH |\n       --device TYPE[:NAME] --send OUT --return IN [--reference IN2]) "
            "[options]",
            "Plays a device through the Quenmark Probe processor as a host would (device "
            "output on the main input,\ndevice input on the sidechain), fits its transfer "
            "function and writes the results.\n\n"
            "Built-in devices and plug-ins get a generated signal: 8192 samples of band-limited "
            "noise, which\n--detect-latency reads and the fit leaves out, then the sine. The "
            "summary gives the static-model\nerror: how much of the device's output the curve "
            "leaves unexplained, Sum (y - f(x))^2 / Sum y^2\non the fitted pairs, both scaled "
            "to peak 1. Above -20 dB the device is not static at this setting.\n\n"
            "--device plays the same signal out of an audio interface after half a second of "
            "silence (the\nreturn's noise floor), with 10 ms fades, and finds the round trip from "
            "the lead-in. JACK ports are\nconnected and disconnected by the tool. Without "
            "--reference, X is the generated signal.",
            measureOptions);
        return 0;
    }

    MeasureSettings s;

    // Option problems return exitUsage; every later failure returns exitFailure.
    if (! readSettings (args, s))
        return reportFailure ("measure", args.errorMessage(), exitUsage);

    Recording recording;
    // readSettings has ensured exactly one source, so anything that is not --dut, --input or
    // --device is --plugin.
    const auto recorded = args.has ("dut")      ? recordBuiltin (s, recording)
                          : args.has ("input")  ? recordFiles (s, recording)
                          : args.has ("device") ? recordLive (s, recording)
                                                : recordPlugin (s, recording);

    if (recorded.failed())
        return reportFailure ("measure", recorded.getErrorMessage(), exitFailure);

    if (auto r = checkFittable (s, recording); r.failed())
        return reportFailure ("measure", r.getErrorMessage(), exitFailure);

    // Detection works on the recording before the processor exists, so the latencies it sets reach
    // the parameters below.
    if (s.detectLatency)
        if (auto r = applyDetectedLatency (s, recording); r.failed())
            return reportFailure ("measure", r.getErrorMessage(), exitFailure);

    PluginAudioProcessor processor;
    // All fit parameters are set before any audio plays, so the capture and the fit use the chosen
    // estimator, length, smoothing and latencies.
    setParameter (processor, params::captureAlgorithm, s.fit.algorithmIndex);
    setParameter (processor, params::captureLength, s.fit.lengthIndex);
    setParameter (processor, params::smoothing, s.fit.smoothing);
    setParameter (processor, params::latencyX, s.fit.latencyX);
    setParameter (processor, params::latencyY, s.fit.latencyY);

    if (auto r = playThroughProcessor (processor, recording, s.blockSize); r.failed())
        return reportFailure ("measure", r.getErrorMessage(), exitFailure);

    // fitSeconds covers only the capture and the wait for the fit; the total also counts option
    // reading, recording and writing.
    const auto fitStarted = juce::Time::getMillisecondCounterHiRes();

    if (auto r = captureAndWaitForFit (processor, 600000); r.failed())
        return reportFailure ("measure", r.getErrorMessage(), exitFailure);

    const auto fitSeconds = (juce::Time::getMillisecondCounterHiRes() - fitStarted) / 1000.0;
    const auto table = readTransferTable (processor);
    const auto report = assessFit (processor, s, recording, table);
    juce::StringArray written;

    if (auto r = writeOutputs (processor, s, recording, table, report, written); r.failed())
        return reportFailure ("measure", r.getErrorMessage(), exitFailure);

    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    // When no output option was given, the summary says "wrote nothing", so the line always
    // reports what reached disk.
    std::cout << "measured " << recording.device << ": " << settingsText (s) << "; " << errorText (report)
              << (recording.summaryNote.isNotEmpty() ? "; " + recording.summaryNote : juce::String())
              << "; wrote " << (written.isEmpty() ? juce::String ("nothing") : written.joinIntoString (", "))
              << "; fit " << juce::String (fitSeconds, 2) << " s, total " << juce::String (seconds, 2) << " s"
              << std::endl;
    return 0;
}
