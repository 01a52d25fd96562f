/*
 * Splits a command line into positionals and recognised option values, then serves typed,
 * range-checked reads of them. The constructor scans the arguments once against the spec list,
 * storing each option as a name and text pair in order; reads then search that list and take its
 * first match. Parse and read problems both go through fail, which keeps only the first message,
 * so later reads still return usable fallbacks and the caller asks failed() once. formatHelp
 * builds the usage text from the same specs.
 */
#include "options/Arguments.h"

#include "options/NumberText.h"

Arguments::Arguments (const juce::StringArray& args, const std::vector<OptionSpec>& optionSpecs)
    : specs (optionSpecs)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        // Anything not starting with "--" is positional, including a single-dash word such as
        // "-x", and so is a bare "--".
        if (! arg.startsWith ("--") || arg == "--")
        {
            positionalArgs.add (arg);
            continue;
        }

        // Both "--name value" and "--name=value" are accepted.
        auto name = arg.substring (2).upToFirstOccurrenceOf ("=", false, false);
        const auto* spec = findSpec (name);

        if (spec == nullptr)
        {
            // Scanning goes on after an unknown option, but only this first message is kept.
            fail ("unknown option --" + name + " (see --help)");
            continue;
        }

        if (spec->valueName == nullptr)
        {
            if (arg.containsChar ('='))
                fail ("option --" + name + " takes no value");

            // Flags are stored with empty text so has() finds them; the given-twice check below
            // applies only to options with values.
            values.push_back ({name, {}});
            continue;
        }

        juce::String value;

        // The next argument is the value unless it is an option itself: "--png --csv" lacks a file
        // name rather than naming one "--csv" ("--png=--csv" does).
        if (arg.containsChar ('='))
            value = arg.fromFirstOccurrenceOf ("=", false, false);
        else if (i + 1 < args.size() && ! args[i + 1].startsWith ("--"))
            value = args[++i];
        else
        {
            fail ("option --" + name + " needs a value " + spec->valueName +
                  (i + 1 < args.size() ? ", not the option " + args[i + 1] : juce::String()));
            continue;
        }

        // has() runs before this occurrence is stored, so the first occurrence never counts
        // itself. text() returns the first stored value.
        if (has (name) && ! spec->repeatable)
            fail ("option --" + name + " is given twice");

        values.push_back ({name, value});
    }
}

const OptionSpec* Arguments::findSpec (const juce::String& name) const
{
    for (const auto& spec : specs)
        if (name == spec.name)
            return &spec;

    return nullptr;
}

bool Arguments::has (const juce::String& name) const
{
    for (const auto& v : values)
        if (v.name == name)
            return true;

    return false;
}

juce::String Arguments::text (const juce::String& name, const juce::String& fallback) const
{
    for (const auto& v : values)
        if (v.name == name)
            return v.text;

    return fallback;
}

juce::StringArray Arguments::all (const juce::String& name) const
{
    juce::StringArray result;

    for (const auto& v : values)
        if (v.name == name)
            result.add (v.text);

    return result;
}

double Arguments::number (const juce::String& name, double fallback, double min, double max,
                          const juce::String& unit)
{
    // An absent option returns the fallback unchecked, so the fallback need not lie in [min, max].
    if (! has (name))
        return fallback;

    const auto raw = text (name).trim();
    const auto number = parseNumber (raw);

    if (! number)
    {
        fail ("--" + name + " expects a number, got \"" + raw + "\"");
        return fallback;
    }

    const auto parsed = *number;

    // Both bounds are inclusive: --level 0 passes a maximum of 0.
    if (parsed < min || parsed > max)
    {
        fail ("--" + name + " " + raw + " is out of range (" + juce::String (min) + " to " +
              juce::String (max) + unit + ")");
        return fallback;
    }

    return parsed;
}

int Arguments::integer (const juce::String& name, int fallback, int min, int max)
{
    if (! has (name))
        return fallback;

    const auto raw = text (name).trim();
    const auto number = parseWholeNumber (raw);

    if (! number)
    {
        fail ("--" + name + " expects a whole number, got \"" + raw + "\"");
        return fallback;
    }

    const auto parsed = *number;

    if (parsed < min || parsed > max)
    {
        fail ("--" + name + " " + raw + " is out of range (" + juce::String (min) + " to " +
              juce::String (max) + ")");
        return fallback;
    }

    return parsed;
}

int Arguments::choice (const juce::String& name, const juce::StringArray& choices, int fallbackIndex)
{
    if (! has (name))
        return fallbackIndex;

    // The trimmed value is matched case-insensitively, so "ODR" selects index 0 of {"odr",
    // "mean"}.
    const auto index = choices.indexOf (text (name).trim(), true);

    if (index < 0)
        fail ("--" + name + " must be one of " + choices.joinIntoString ("|") + ", got \"" + text (name) +
              "\"");

    // An unknown value returns the fallback, so callers that index name lists with the result stay
    // in range.
    return index < 0 ? fallbackIndex : index;
}

void Arguments::fail (const juce::String& message)
{
    // Only the first message is kept; later calls leave it as it is.
    if (error.isEmpty())
        error = message;
}

juce::String formatHelp (const juce::String& synopsis, const juce::String& description,
                         const std::vector<OptionSpec>& specs)
{
    juce::String help;
    help << "usage: " << synopsis << "\n\n" << description << "\n";

    if (! specs.empty())
        help << "\noptions:\n";

    for (const auto& spec : specs)
    {
        auto left = juce::String ("  --") + spec.name;

        if (spec.valueName != nullptr)
            left << " " << spec.valueName;

        // Option columns are 26 characters wide. "  --detect-latency" (18) shares its line with
        // the help, while "  --length 16k|32k|64k|128k" (27) puts its help on the next line,
        // indented 26.
        help << left.paddedRight (' ', 26);

        if (left.length() >= 26)
            help << "\n" << juce::String().paddedRight (' ', 26);

        help << spec.help << "\n";
    }

    return help;
}
