/*
 * Maps every sample of an audio file through a decoded preset table and writes the result to a new
 * file. runApply checks the three positional paths and validates the output target before reading
 * anything. It then decodes the preset, reads the whole input into memory, rewrites each channel
 * in place with lookUpTable, and writes the buffer at the input's sample rate. Usage errors return
 * exitUsage and later failures return exitFailure, each through reportFailure.
 */
#include "options/Arguments.h"
#include "sources/AudioFiles.h"
#include "commands/Commands.h"
#include "output/OutputFiles.h"
#include "measure/TableFunctions.h"

#include "presets/PresetDecoder.h"

#include <iostream>

namespace
{
const std::vector<OptionSpec> applyOptions{
    {"help", nullptr, "show this help"},
};
} // namespace

int runApply (const juce::StringArray& argList)
{
    Arguments args (argList, applyOptions);

    if (args.has ("help"))
    {
        std::cout << formatHelp (
            "quenmark-probe apply FILE.tfunc IN.wav OUT.wav",
            "Plays an audio file through a preset's curve, offline: every sample is mapped "
            "through the table\n(linear interpolation between table points; inputs outside "
            "-1...1 are clamped).\nOUT gets IN's sample rate and channels; its extension "
            "chooses the format (.wav, .aiff, .flac).",
            applyOptions);
        return 0;
    }

    // The count error is recorded instead of returned, so the output checks below are skipped and
    // the single usage report at args.failed() handles it.
    if (args.positionals().size() != 3)
        args.fail ("expects a preset, an input file and an output file (see --help)");

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto presetFile = cwd.getChildFile (args.positionals()[0]);
    const auto inFile = cwd.getChildFile (args.positionals()[1]);
    const auto outFile = cwd.getChildFile (args.positionals()[2]);

    // The output checks run before the preset or input is read, so a bad target costs no decoding.
    // They run in order: writable location, then a format chosen by extension, then distinctness
    // from the input.
    if (! args.failed())
    {
        if (auto check = checkWritableTarget (outFile); check.failed())
            args.fail (check.getErrorMessage());
        else if (auto format = checkWritableAudioFormat (outFile); format.failed())
            args.fail (format.getErrorMessage());
        else if (outFile == inFile)
            args.fail ("the output file must differ from the input file");
    }

    if (args.failed())
        return reportFailure ("apply", args.errorMessage(), exitUsage);

    const auto decoded = decodeTransferFunctionPresetFile (presetFile);

    if (! decoded.ok)
        return reportFailure ("apply", displayPath (presetFile) + ": " + decoded.errorMessage, exitFailure);

    AudioFileContent audio;

    if (auto r = readAudioFile (inFile, audio); r.failed())
        return reportFailure ("apply", r.getErrorMessage(), exitFailure);

    // Samples are overwritten in the buffer that was read, so OUT keeps IN's channel count and
    // length. The cast converts the lookup's result back to the buffer's float type.
    for (int c = 0; c < audio.samples.getNumChannels(); ++c)
    {
        auto* samples = audio.samples.getWritePointer (c);

        for (int i = 0; i < audio.samples.getNumSamples(); ++i)
            samples[i] = (float) lookUpTable (decoded.values, samples[i]);
    }

    if (auto r = writeAudioFile (outFile, audio.samples, audio.sampleRate); r.failed())
        return reportFailure ("apply", r.getErrorMessage(), exitFailure);

    // Only reached after a successful write.
    std::cout << "applied " << presetFile.getFileName() << " to " << displayPath (inFile) << " ("
              << audio.samples.getNumChannels() << " channels, " << audio.samples.getNumSamples()
              << " samples); wrote " << displayPath (outFile) << std::endl;
    return 0;
}
