/*
 * Runs one measurement from the measure options and prints one summary line. runMeasure reads the
 * options into MeasureSettings and calls runMeasurement to fill a MeasurementResult. On success it
 * reports the device, the settings, the error, any note, the files written and the timings. Bad
 * options return exitUsage. An interrupted run returns the interrupt's own exit code, and any
 * other failure returns exitFailure.
 */
#include "options/Arguments.h"
#include "commands/Commands.h"
#include "measure/MeasureOptions.h"
#include "measure/Measurement.h"
#include "platform/Interruption.h"

#include <iostream>

int runMeasure (const juce::StringArray& argList)
{
    // Taken before parsing, so the printed total covers option parsing, the measurement and the
    // file writing.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    Arguments args (argList, measureOptionSpecs());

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
            measureOptionSpecs());
        return 0;
    }

    MeasureSettings s;

    // readMeasureSettings records its error in args, which is where the message is taken from.
    if (! readMeasureSettings (args, s))
        return reportFailure ("measure", args.errorMessage(), exitUsage);

    MeasurementResult result;

    // interruptRequested is consulted only after a failure. An interrupted run therefore reports
    // the interrupt's name and "nothing written" in place of runMeasurement's own message.
    if (auto r = runMeasurement (s, result); r.failed())
        return interruptRequested()
                   ? reportFailure ("measure",
                                    juce::String ("interrupted (") + interruptName() + "); nothing written",
                                    interruptExitCode())
                   : reportFailure ("measure", r.getErrorMessage(), exitFailure);

    // The counter is in milliseconds, so 2350 ms gives 2.35 s, printed with two decimals.
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    const auto& note = result.recording.summaryNote;
    const auto& written = result.written;
    // An empty written list prints "nothing", and the note is added only when it is not empty.
    std::cout << "measured " << result.recording.device << ": " << settingsText (s) << "; "
              << errorText (result.report) << (note.isNotEmpty() ? "; " + note : juce::String()) << "; wrote "
              << (written.isEmpty() ? juce::String ("nothing") : written.joinIntoString (", ")) << "; fit "
              << juce::String (result.fitSeconds, 2) << " s, total " << juce::String (seconds, 2) << " s"
              << std::endl;
    return 0;
}
