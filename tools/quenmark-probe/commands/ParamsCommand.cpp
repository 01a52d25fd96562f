/*
 * Implements the params command. It parses --plugin (or --help), loads the plug-in at a fixed
 * sample rate and block size, and gets its parameters from listParameters. It then prints a count
 * line and an aligned table of name, ID, value and range. Usage errors return exitUsage and a
 * failed load returns exitFailure, both through reportFailure.
 */
#include "options/Arguments.h"
#include "commands/Commands.h"
#include "sources/PluginHost.h"
#include "sources/PluginParameters.h"

#include <iostream>

namespace
{
const std::vector<OptionSpec> paramsOptions{
    {"plugin", "PATH", "the plug-in: a VST3 or LADSPA file, an LV2 bundle folder or an LV2 URI"},
    {"help", nullptr, "show this help"},
};

// The plug-in is loaded with these values only so that it can be instantiated; nothing is
// processed here.
constexpr double listingSampleRate = 48000.0;
constexpr int listingBlockSize = 512;

/** Columns as wide as their widest entry, two spaces apart. */
juce::String formatTable (const std::vector<juce::StringArray>& rows)
{
    // widths grows to fit the longest row, so rows may differ in length; for example, rows
    // {"NAME","ID"} and {"gain","g1","0.5"} give widths {4,2,3}.
    std::vector<int> widths;

    for (const auto& row : rows)
        for (int c = 0; c < row.size(); ++c)
        {
            widths.resize (std::max (widths.size(), (size_t) c + 1), 0);
            widths[(size_t) c] = std::max (widths[(size_t) c], row[c].length());
        }

    juce::String table;

    for (const auto& row : rows)
    {
        juce::String line ("  ");

        for (int c = 0; c < row.size(); ++c)
            line << (c + 1 < row.size() ? row[c].paddedRight (' ', widths[(size_t) c] + 2) : row[c]);

        // trimEnd removes the padding that a short row or an empty last cell would leave behind.
        table << line.trimEnd() << "\n";
    }

    return table;
}
} // namespace

int runParams (const juce::StringArray& argList)
{
    Arguments args (argList, paramsOptions);

    if (args.has ("help"))
    {
        std::cout << formatHelp ("quenmark-probe params --plugin PATH",
                                 "Lists the plug-in's parameters: the name and ID that --param accepts, "
                                 "the current value\nand the range, in the plug-in's own texts.",
                                 paramsOptions);
        return 0;
    }

    // Only one usage error is recorded here: a stray positional argument is reported in place of a
    // missing --plugin.
    if (! args.positionals().isEmpty())
        args.fail ("unexpected argument \"" + args.positionals()[0] + "\" (see --help)");
    else if (! args.has ("plugin"))
        args.fail ("expects --plugin PATH (see --help)");

    if (args.failed())
        return reportFailure ("params", args.errorMessage(), exitUsage);

    LoadedPlugin plugin;

    if (auto r = loadPlugin (args.text ("plugin"), listingSampleRate, listingBlockSize, plugin); r.failed())
        return reportFailure ("params", r.getErrorMessage(), exitFailure);

    const auto listing = listParameters (plugin);
    const auto format = plugin.instance->getPluginDescription().pluginFormatName;
    // The count line is printed even with no parameters, so such a plug-in shows only its name,
    // format and "0 parameters".
    std::cout << plugin.instance->getName() << " (" << format << "): " << (int) listing.size()
              << (listing.size() == 1 ? " parameter" : " parameters") << "\n";

    if (! listing.empty())
    {
        // The header row takes part in the width pass, so each column is at least as wide as its
        // title.
        std::vector<juce::StringArray> rows{{"NAME", "ID", "VALUE", "RANGE"}};

        for (const auto& p : listing)
            rows.push_back ({p.name, p.id, p.value, p.range});

        std::cout << formatTable (rows);
    }

    std::cout << std::flush;
    return 0;
}
