#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One option a command accepts: "--name VALUE" when valueName is set, else a flag. */
struct OptionSpec
{
    const char* name;
    const char* valueName;
    const char* help;
    bool repeatable = false;
};

/** A command's arguments split into options and positionals, with checked typed reads.

    The first problem found (an unknown option, a missing value, a number out of range) is kept as
    the error; later reads return their fallbacks, so a command reads all its settings and then asks
    failed() once.
*/
class Arguments
{
public:
    Arguments (const juce::StringArray& args, const std::vector<OptionSpec>& specs);

    bool has (const juce::String& name) const;
    juce::String text (const juce::String& name, const juce::String& fallback = {}) const;
    juce::StringArray all (const juce::String& name) const;
    const juce::StringArray& positionals() const { return positionalArgs; }

    /** A number in [min, max]; the fallback when the option is absent. */
    double number (const juce::String& name, double fallback, double min, double max,
                   const juce::String& unit = {});

    /** A whole number in [min, max]. */
    int integer (const juce::String& name, int fallback, int min, int max);

    /** The index of the option's value among choices (case-insensitive). */
    int choice (const juce::String& name, const juce::StringArray& choices, int fallbackIndex);

    void fail (const juce::String& message);
    bool failed() const { return error.isNotEmpty(); }
    const juce::String& errorMessage() const { return error; }

private:
    struct Value
    {
        juce::String name, text;
    };

    const OptionSpec* findSpec (const juce::String& name) const;

    const std::vector<OptionSpec>& specs;
    std::vector<Value> values;
    juce::StringArray positionalArgs;
    juce::String error;
};

/** The usage text of a command: its synopsis, a description and one line per option. */
juce::String formatHelp (const juce::String& synopsis, const juce::String& description,
                         const std::vector<OptionSpec>& specs);
