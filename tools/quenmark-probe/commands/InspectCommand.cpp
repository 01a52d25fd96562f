/*
 * Decodes a preset and prints its format version, name, artist, table size, value range and
 * monotonicity, and can also write a PNG plot and a CSV of the table. runInspect checks the
 * optional targets before decoding. It decodes the table with decodeTransferFunctionPresetFile,
 * then reads the same file again as a preset tree for the metadata and the stored table size.
 * Optional files are written after the summary, PNG before CSV. A write failure returns
 * exitFailure after the summary has already been printed.
 */
#include "options/Arguments.h"
#include "commands/Commands.h"
#include "output/CurvePlot.h"
#include "output/OutputFiles.h"
#include "measure/TableFunctions.h"

#include "presets/PresetDecoder.h"
#include "presets/PresetFormat.h"

#include <algorithm>
#include <iostream>

namespace
{
const std::vector<OptionSpec> inspectOptions{
    {"png", "FILE", "write a plot of the curve"},
    {"csv", "FILE", "write the 16384 table points as x,y"},
    {"help", nullptr, "show this help"},
};
} // namespace

int runInspect (const juce::StringArray& argList)
{
    Arguments args (argList, inspectOptions);

    if (args.has ("help"))
    {
        std::cout << formatHelp (
            "quenmark-probe inspect FILE.tfunc [--png FILE] [--csv FILE]",
            "Decodes a preset and prints its format version, artist, table size, range and "
            "monotonicity.",
            inspectOptions);
        return 0;
    }

    if (args.positionals().size() != 1)
        args.fail ("expects exactly one preset file (see --help)");

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto presetFile = cwd.getChildFile (args.positionals()[0]);
    // A default juce::File stands for an option not given; the checks and writes below test
    // against it.
    const auto pngFile = args.has ("png") ? cwd.getChildFile (args.text ("png")) : juce::File();
    const auto csvFile = args.has ("csv") ? cwd.getChildFile (args.text ("csv")) : juce::File();

    // Only the targets actually given are checked, and each failing one records its message.
    for (const auto& file : {pngFile, csvFile})
        if (file != juce::File())
            if (auto check = checkWritableTarget (file); check.failed())
                args.fail (check.getErrorMessage());

    if (args.failed())
        return reportFailure ("inspect", args.errorMessage(), exitUsage);

    const auto decoded = decodeTransferFunctionPresetFile (presetFile);

    if (! decoded.ok)
        return reportFailure ("inspect", displayPath (presetFile) + ": " + decoded.errorMessage, exitFailure);

    // The decoder returns the table only; the version and artist come from the same tree.
    juce::MemoryBlock bytes;
    // The decode above already read this file successfully, so the load's result is not checked
    // here.
    presetFile.loadFileAsData (bytes);
    const auto tree = readPresetTree (bytes.getData(), bytes.getSize());
    const auto metadata = tree.getChildWithName (preset_format::metadataType);
    // storedSize is void when the tree has no such property, and then the "(stored size …)" suffix
    // is omitted. Otherwise it is printed next to the decoded point count so the two can be
    // compared.
    const auto storedSize = tree.getChildWithName (preset_format::transferFunctionType)
                                .getProperty (preset_format::tableSizeProperty);

    const auto& table = decoded.values;
    // low and high point at the smallest and largest table values, which are printed with six
    // decimals as the y range.
    const auto [low, high] = std::minmax_element (table.begin(), table.end());
    const auto artist = metadata.getProperty (preset_format::artist).toString();
    const auto name = metadata.getProperty (preset_format::name).toString();

    std::cout << "file:           " << presetFile.getFullPathName() << "\n"
              << "format version: " << tree.getProperty (preset_format::formatVersion).toString() << "\n"
              << "name:           " << (name.isEmpty() ? juce::String ("(none)") : name) << "\n"
              << "artist:         " << (artist.isEmpty() ? juce::String ("(none)") : artist) << "\n"
              << "table size:     " << (int) table.size() << " points"
              << (storedSize.isVoid() ? juce::String() : " (stored size " + storedSize.toString() + ")")
              << "\n"
              << "range:          y from " << juce::String (*low, 6) << " to " << juce::String (*high, 6)
              << " over x from -1 to 1\n"
              << "shape:          " << describeMonotonicity (table) << "\n";

    if (pngFile != juce::File())
    {
        // The subtitle combines the artist, or "(none)", with the same monotonicity text printed
        // above.
        const CurvePlotContent plot{presetFile.getFileName(),
                                    "artist " + (artist.isEmpty() ? juce::String ("(none)") : artist) + ", " +
                                        describeMonotonicity (table),
                                    table,
                                    {},
                                    {}};

        if (auto r = writeCurvePlotPng (pngFile, plot); r.failed())
            return reportFailure ("inspect", r.getErrorMessage(), exitFailure);

        std::cout << "wrote " << displayPath (pngFile) << "\n";
    }

    if (csvFile != juce::File())
    {
        const auto csv = tableToCsv (table);

        // writeFileAtomically receives a callback that writes the CSV text into the file it is
        // handed, and its result decides success.
        if (auto r =
                writeFileAtomically (csvFile, [&] (const juce::File& f) { return f.replaceWithText (csv); });
            r.failed())
            return reportFailure ("inspect", r.getErrorMessage(), exitFailure);

        std::cout << "wrote " << displayPath (csvFile) << "\n";
    }

    return 0;
}
