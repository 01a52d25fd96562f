#include "sources/PluginParameters.h"

#include <cmath>
#include <optional>

namespace
{
/** A number as a parameter text shows it, e.g. "-6.5 dB". */
struct ShownNumber
{
    double value = 0.0;
    double resolution = 0.0; // one unit of the last digit shown
    juce::String unit;       // what follows the number
};

std::optional<ShownNumber> readNumber (const juce::String& text)
{
    const auto t = text.trim().replace (juce::String::charToString (0x2212), "-"); // typographic minus
    const auto isDigitAt = [&t] (int i)
    { return i < t.length() && juce::CharacterFunctions::isDigit (t[i]); };
    int i = 0, digits = 0, decimals = 0;

    if (t[0] == '-' || t[0] == '+')
        ++i;

    for (; isDigitAt (i); ++i)
        ++digits;

    if (t[i] == '.')
        for (++i; isDigitAt (i); ++i)
            ++decimals;

    if (digits + decimals == 0)
        return std::nullopt;

    ShownNumber number;
    number.value = t.substring (0, i).getDoubleValue();
    int exponent = 0;

    if (t[i] == 'e' || t[i] == 'E')
    {
        auto j = i + 1;

        if (t[j] == '-' || t[j] == '+')
            ++j;

        if (isDigitAt (j))
        {
            for (; isDigitAt (j); ++j)
                ;

            exponent = t.substring (i + 1, j).getIntValue();
            number.value *= std::pow (10.0, exponent);
            i = j;
        }
    }

    number.resolution = std::pow (10.0, exponent - decimals);
    number.unit = t.substring (i).trim();

    // A unit is a word ("dB", "%", "ms"): "1-3", "6,5" or "1.2.3" are not a number and a unit.
    if (number.unit.isNotEmpty() && juce::String ("0123456789+-.,").containsChar (number.unit[0]))
        return std::nullopt;

    return number;
}

juce::String idOf (const juce::AudioProcessorParameter& parameter)
{
    if (const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter))
        return hosted->getParameterID();

    return juce::String (parameter.getParameterIndex());
}

/** LADSPA plug-ins list their output controls among the parameters; writing one does nothing useful. */
bool isOutput (const juce::AudioPluginInstance& plugin, const juce::AudioProcessorParameter& parameter)
{
    return plugin.getPluginDescription().pluginFormatName == "LADSPA" && ! parameter.isAutomatable();
}

/** A value that a parameter with a short list of values offers by its text. */
struct NamedValue
{
    juce::String text;
    double normalised = 0.0;
};

/** Reads and sets one parameter through its texts. Every read sets the parameter, since some formats
    (LADSPA) convert only the current value to text. An LV2 parameter with named values (lv2Choices)
    is read through the names of its description instead of JUCE's. */
class ParameterTexts
{
public:
    ParameterTexts (juce::AudioProcessorParameter& p, const Lv2ChoiceParameter* lv2)
        : parameter (p)
        , lv2Choices (lv2)
    {
    }

    juce::String at (double normalised) const
    {
        parameter.setValue ((float) normalised);
        return current();
    }

    juce::String current() const
    {
        if (lv2Choices != nullptr)
            return lv2Choices->nearest (lv2Choices->denormalised (parameter.getValue())).label;

        return withLabel (parameter.getCurrentValueAsText());
    }

    std::optional<double> numberAt (double normalised) const
    {
        const auto n = readNumber (at (normalised));
        return n ? std::optional<double> (n->value) : std::nullopt;
    }

    /** Every value of a parameter with a short list of them, in the order of its range; empty for
        others. An LV2 parameter's named values are its scale points, however unevenly they lie. */
    std::vector<NamedValue> choices() const
    {
        std::vector<NamedValue> named;

        if (lv2Choices != nullptr)
        {
            for (const auto& choice : lv2Choices->choices)
                named.push_back ({choice.label, (double) lv2Choices->normalised (choice.value)});

            return named;
        }

        const auto steps = parameter.getNumSteps();

        if ((parameter.isDiscrete() || parameter.isBoolean()) && steps >= 2 && steps <= maxListedChoices)
            for (int k = 0; k < steps; ++k)
                named.push_back ({at ((double) k / (steps - 1)), (double) k / (steps - 1)});

        return named;
    }

    static juce::String joined (const std::vector<NamedValue>& named, const juce::String& separator)
    {
        juce::StringArray texts;

        for (const auto& value : named)
            texts.add (value.text);

        return texts.joinIntoString (separator);
    }

    juce::String range() const
    {
        if (const auto named = choices(); ! named.empty())
            return joined (named, " | ");

        const auto low = numberAt (0.0), high = numberAt (1.0);
        const bool falling = low && high && *high < *low;
        return at (falling ? 1.0 : 0.0) + " to " + at (falling ? 0.0 : 1.0);
    }

    juce::String withLabel (const juce::String& text) const
    {
        const auto label = parameter.getLabel().trim();
        return label.isEmpty() || text.endsWithIgnoreCase (label) ? text : text + " " + label;
    }

    static constexpr int maxListedChoices = 24;

private:
    juce::AudioProcessorParameter& parameter;
    const Lv2ChoiceParameter* lv2Choices;
};

/** Finds the normalised value whose text shows target, for a parameter whose shown number grows
    (direction 1) or falls (-1) with the normalised value. Where several values show the same text,
    the middle one is taken: it is the nearest to the number shown. */
double searchShownValue (const ParameterTexts& texts, double target, double direction)
{
    constexpr int iterations = 32; // beyond the resolution of the float that holds the value

    // The first normalised value whose shown number is at least `threshold` (strictly above, if asked).
    const auto firstReaching = [&] (double threshold, bool strictly)
    {
        double below = 0.0, reached = 1.0;

        for (int i = 0; i < iterations; ++i)
        {
            const auto middle = 0.5 * (below + reached);
            const auto shown = texts.numberAt (middle);
            const bool reaches = shown && (strictly ? direction * *shown > direction * threshold
                                                    : direction * *shown >= direction * threshold);
            (reaches ? reached : below) = middle;
        }

        return std::pair{below, reached};
    };

    const auto [below, reached] = firstReaching (target, false);
    const auto shownAtReached = texts.numberAt (reached);
    const auto shownBelow = texts.numberAt (below);

    if (! shownAtReached)
        return reached;

    // The target falls between two shown values: take the nearer.
    if (shownBelow && std::abs (*shownBelow - target) < std::abs (*shownAtReached - target))
        return below;

    const auto plateauEnd = firstReaching (*shownAtReached, true).first;
    return 0.5 * (reached + plateauEnd);
}

class ParameterSetter
{
public:
    ParameterSetter (juce::AudioProcessorParameter& p, const Lv2ChoiceParameter* lv2Choices,
                     juce::String displayName)
        : parameter (p)
        , texts (p, lv2Choices)
        , name (std::move (displayName))
        , original (p.getValue())
    {
    }

    juce::Result set (const juce::String& requestedText)
    {
        const auto requested = requestedText.trim();

        // A text the plug-in itself shows, such as a choice, is taken as it is, at that choice's value.
        if (const auto choices = texts.choices(); ! choices.empty())
        {
            const auto match = std::find_if (choices.begin(), choices.end(),
                                             [&] (const NamedValue& choice)
                                             { return choice.text.equalsIgnoreCase (requested); });

            if (match != choices.end())
                return keep (match->normalised);

            if (! readNumber (requested))
                return fail (name + " has no value \"" + requested + "\" (it takes " +
                             ParameterTexts::joined (choices, ", ") + ")");
        }

        const auto number = readNumber (requested);

        if (! number)
        {
            const auto parsed = (double) juce::jlimit (0.0f, 1.0f, parameter.getValueForText (requested));

            if (texts.at (parsed).equalsIgnoreCase (requested))
                return keep (parsed);

            return fail (name + " expects a number, got \"" + requested + "\"");
        }

        return setNumber (requested, *number);
    }

private:
    juce::Result setNumber (const juce::String& requestedText, const ShownNumber& requested)
    {
        const auto lowText = texts.at (0.0), highText = texts.at (1.0);
        const auto low = readNumber (lowText), high = readNumber (highText);
        const auto& shownEnd = low ? low : high;

        // A unit can be checked only against one the plug-in shows.
        if (requested.unit.isNotEmpty() && shownEnd && shownEnd->unit.isNotEmpty() &&
            ! shownEnd->unit.equalsIgnoreCase (requested.unit))
            return fail (name + " shows its values as \"" + lowText + "\" to \"" + highText +
                         "\"; give the value in those units");

        // A little slack for values that pass through a float on their way to the text.
        const auto span = low && high ? std::abs (high->value - low->value) : 0.0;
        const auto slack = 1.0e-6 * std::max ({span, std::abs (requested.value), 1.0});
        const auto steps = parameter.getNumSteps();
        const auto step = parameter.isDiscrete() && steps >= 2 ? span / (steps - 1) : 0.0;

        const auto readsBack = [&] (double normalised)
        {
            const auto shown = readNumber (texts.at (normalised));
            return shown && std::abs (shown->value - requested.value) <=
                                0.5 * std::max (shown->resolution, step) + slack;
        };

        if (low && high)
        {
            const auto lowest = std::min (low->value, high->value),
                       highest = std::max (low->value, high->value);

            if (requested.value < lowest - slack || requested.value > highest + slack)
                return fail (
                    name + " = " + requestedText + " is out of range: it takes " +
                    (low->value <= high->value ? lowText + " to " + highText : highText + " to " + lowText));
        }

        // The plug-in's own parser first; where it does not understand the text, a search.
        auto normalised = (double) juce::jlimit (0.0f, 1.0f, parameter.getValueForText (requestedText));

        if (! readsBack (normalised) && low && high)
            normalised = searchShownValue (texts, requested.value, high->value >= low->value ? 1.0 : -1.0);

        if (! readsBack (normalised))
            return fail ("cannot set " + name + " to " + requestedText +
                         ": the nearest value it takes reads " + texts.at (normalised));

        return keep (normalised);
    }

    juce::Result keep (double normalised)
    {
        parameter.setValue ((float) normalised);
        return juce::Result::ok();
    }

    juce::Result fail (const juce::String& message)
    {
        parameter.setValue (original);
        return juce::Result::fail (message);
    }

    juce::AudioProcessorParameter& parameter;
    ParameterTexts texts;
    juce::String name;
    float original;
};

juce::Result findParameter (juce::AudioPluginInstance& plugin, const juce::String& name,
                            juce::AudioProcessorParameter*& match)
{
    juce::Array<juce::AudioProcessorParameter*> matches;
    juce::StringArray available;

    for (auto* parameter : plugin.getParameters())
    {
        available.add (parameter->getName (64));

        if (idOf (*parameter) == name)
        {
            match = parameter;
            return juce::Result::ok(); // an ID is unique
        }

        if (parameter->getName (256).equalsIgnoreCase (name))
            matches.add (parameter);
    }

    if (matches.isEmpty())
        return juce::Result::fail ("the plug-in has no parameter \"" + name +
                                   "\" (it has: " + available.joinIntoString (", ") +
                                   "; \"quenmark-probe params\" lists them with their IDs)");

    if (matches.size() > 1)
    {
        juce::StringArray ids;

        for (auto* parameter : matches)
            ids.add (idOf (*parameter));

        return juce::Result::fail ("the plug-in has " + juce::String (matches.size()) +
                                   " parameters named \"" + name +
                                   "\"; give one of their IDs: " + ids.joinIntoString (", "));
    }

    match = matches.getFirst();
    return juce::Result::ok();
}

/** The named values an LV2 plug-in's description gives the parameter, or nullptr. */
const Lv2ChoiceParameter* lv2ChoicesOf (const LoadedPlugin& plugin,
                                        const juce::AudioProcessorParameter& parameter)
{
    const auto found = plugin.lv2Choices.find (idOf (parameter));
    return found != plugin.lv2Choices.end() ? &found->second : nullptr;
}
} // namespace

std::vector<ParameterListing> listParameters (LoadedPlugin& plugin)
{
    std::vector<ParameterListing> listing;

    for (auto* parameter : plugin.instance->getParameters())
    {
        const ParameterTexts texts (*parameter, lv2ChoicesOf (plugin, *parameter));
        const auto current = parameter->getValue();
        ParameterListing entry{parameter->getName (256), idOf (*parameter), texts.current(), {}};
        entry.range =
            isOutput (*plugin.instance, *parameter) ? juce::String ("output, read only") : texts.range();
        parameter->setValue (current);
        listing.push_back (entry);
    }

    return listing;
}

juce::Result findSettableParameter (juce::AudioPluginInstance& plugin, const juce::String& name,
                                    juce::AudioProcessorParameter*& parameter)
{
    if (auto r = findParameter (plugin, name, parameter); r.failed())
        return r;

    if (isOutput (plugin, *parameter))
        return juce::Result::fail (parameter->getName (64) +
                                   " is an output of the plug-in and cannot be set");

    return juce::Result::ok();
}

juce::Result setPluginParameters (LoadedPlugin& plugin, const juce::StringArray& settings, juce::String& log)
{
    for (const auto& setting : settings)
    {
        const auto name = setting.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto value = setting.fromFirstOccurrenceOf ("=", false, false).trim();

        if (! setting.containsChar ('=') || name.isEmpty() || value.isEmpty())
            return juce::Result::fail ("--param expects NAME=VALUE, got \"" + setting + "\"");

        juce::AudioProcessorParameter* parameter = nullptr;

        if (auto r = findSettableParameter (*plugin.instance, name, parameter); r.failed())
            return r;

        const auto displayName = parameter->getName (64);
        const auto* lv2Choices = lv2ChoicesOf (plugin, *parameter);

        if (auto r = ParameterSetter (*parameter, lv2Choices, displayName).set (value); r.failed())
            return r;

        log << "parameter " << displayName << " = " << ParameterTexts (*parameter, lv2Choices).current()
            << "\n";
    }

    return juce::Result::ok();
}
