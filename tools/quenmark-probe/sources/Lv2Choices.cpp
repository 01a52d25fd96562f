/*
 * Reads the enumerated parameters of one LV2 plug-in straight from its description with lilv, and
 * maps their values to and from JUCE's normalised range. readLv2ChoiceParameters loads the given
 * folders into a lilv world, finds the plug-in by URI and lets DescriptionReader collect control
 * ports first, then patch parameters, into one map keyed by JUCE-style ID. add sorts and
 * deduplicates each entry's choices before storing it, which normalised and nearest rely on.
 */
#include "sources/Lv2Choices.h"

#include "sources/LilvPointers.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* lv2Core = "http://lv2plug.in/ns/lv2core#";

/** A number of the description, or fallback where there is none (as JUCE's hosting reads them). */
float numberOr (const LilvNode* node, float fallback)
{
    // Integer literals count as numbers too; a missing node, or one of any other type, gives
    // fallback.
    return node != nullptr && (lilv_node_is_float (node) || lilv_node_is_int (node))
               ? lilv_node_as_float (node)
               : fallback;
}

/** Sorts by value and keeps the first choice of each value, as JUCE's hosting does. */
void sortChoices (std::vector<Lv2Choice>& choices)
{
    // stable_sort keeps equal values in their original order, so unique drops the later ones: (2
    // "b"), (1 "a"), (2 "c") becomes (1 "a"), (2 "b").
    std::stable_sort (choices.begin(), choices.end(),
                      [] (const Lv2Choice& a, const Lv2Choice& b) { return a.value < b.value; });
    choices.erase (std::unique (choices.begin(), choices.end(),
                                [] (const Lv2Choice& a, const Lv2Choice& b) { return a.value == b.value; }),
                   choices.end());
}

juce::String utf8 (const LilvNode* node)
{
    return juce::String::fromUTF8 (lilv_node_as_string (node));
}

// Holds references to the world and the plug-in, which must outlive it; each node it creates is
// freed by a LilvNodePointer.
class DescriptionReader
{
public:
    DescriptionReader (LilvWorld& w, const LilvPlugin& p)
        : world (w)
        , plugin (p)
    {
    }

    /** The input control ports marked lv2:enumeration, by symbol. */
    void readPorts (std::map<juce::String, Lv2ChoiceParameter>& found) const
    {
        const LilvNodePointer enumeration (uri ("enumeration"));

        for (uint32_t i = 0; i < lilv_plugin_get_num_ports (&plugin); ++i)
        {
            const auto* port = lilv_plugin_get_port_by_index (&plugin, i);

            if (! lilv_port_has_property (&plugin, port, enumeration.get()))
                continue;

            Lv2ChoiceParameter parameter;
            LilvNode *defaultValue = nullptr, *minimum = nullptr, *maximum = nullptr;
            // lilv hands over each node it sets and leaves it null when the description gives
            // none; the pointers on the next line free them.
            lilv_port_get_range (&plugin, port, &defaultValue, &minimum, &maximum);
            const LilvNodePointer ownDefault (defaultValue), ownMinimum (minimum), ownMaximum (maximum);
            // A missing bound falls back to 0 or 1, the same range readPatchParameters uses.
            parameter.minimum = numberOr (minimum, 0.0f);
            parameter.maximum = numberOr (maximum, 1.0f);

            const LilvScalePointsPointer points (lilv_port_get_scale_points (&plugin, port));

            if (points != nullptr)
                LILV_FOREACH (scale_points, p, points.get())
                {
                    const auto* point = lilv_scale_points_get (points.get(), p);
                    const auto* value = lilv_scale_point_get_value (point);

                    // Scale points whose value is not a number are skipped, not stored as 0.
                    if (lilv_node_is_float (value) || lilv_node_is_int (value))
                        parameter.choices.push_back (
                            {utf8 (lilv_scale_point_get_label (point)), lilv_node_as_float (value)});
                }

            // The prefix builds the ID that JUCE gives a control port; a port without usable scale
            // points is dropped in add.
            add ("sym:" + utf8 (lilv_port_get_symbol (&plugin, port)), std::move (parameter), found);
        }
    }

    /** The plug-in's writable patch parameters marked lv2:enumeration, by URI. */
    void readPatchParameters (std::map<juce::String, Lv2ChoiceParameter>& found) const
    {
        const LilvNodePointer writable (lilv_new_uri (&world, "http://lv2plug.in/ns/ext/patch#writable"));
        const LilvNodePointer portProperty (uri ("portProperty")), enumeration (uri ("enumeration")),
            scalePoint (uri ("scalePoint")), minimumKey (uri ("minimum")), maximumKey (uri ("maximum"));
        const LilvNodePointer label (lilv_new_uri (&world, LILV_NS_RDFS "label"));
        const LilvNodePointer value (lilv_new_uri (&world, LILV_NS_RDF "value"));
        // Every object of the plug-in's patch:writable statements; null when there are none.
        const LilvNodesPointer properties (
            lilv_world_find_nodes (&world, lilv_plugin_get_uri (&plugin), writable.get(), nullptr));

        if (properties == nullptr)
            return;

        LILV_FOREACH (nodes, i, properties.get())
        {
            const auto* property = lilv_nodes_get (properties.get(), i);

            // Only URI properties whose own description carries lv2:portProperty lv2:enumeration
            // count.
            if (! lilv_node_is_uri (property) ||
                ! lilv_world_ask (&world, property, portProperty.get(), enumeration.get()))
                continue;

            Lv2ChoiceParameter parameter;
            const LilvNodePointer minimum (lilv_world_get (&world, property, minimumKey.get(), nullptr));
            const LilvNodePointer maximum (lilv_world_get (&world, property, maximumKey.get(), nullptr));
            parameter.minimum = numberOr (minimum.get(), 0.0f);
            parameter.maximum = numberOr (maximum.get(), 1.0f);

            const LilvNodesPointer points (
                lilv_world_find_nodes (&world, property, scalePoint.get(), nullptr));

            if (points != nullptr)
                LILV_FOREACH (nodes, p, points.get())
                {
                    const auto* point = lilv_nodes_get (points.get(), p);
                    const LilvNodePointer pointLabel (lilv_world_get (&world, point, label.get(), nullptr));
                    const LilvNodePointer pointValue (lilv_world_get (&world, point, value.get(), nullptr));

                    // A point needs both rdfs:label and rdf:value; a value that is not a number
                    // becomes 0.
                    if (pointLabel != nullptr && pointValue != nullptr)
                        parameter.choices.push_back (
                            {utf8 (pointLabel.get()), numberOr (pointValue.get(), 0.0f)});
                }

            add ("des:" + juce::String::fromUTF8 (lilv_node_as_uri (property)), std::move (parameter), found);
        }
    }

private:
    // Returns a new node in the lv2core namespace that the caller owns and must wrap.
    LilvNode* uri (const char* lv2CoreName) const
    {
        return lilv_new_uri (&world, (juce::String (lv2Core) + lv2CoreName).toRawUTF8());
    }

    static void add (const juce::String& id, Lv2ChoiceParameter parameter,
                     std::map<juce::String, Lv2ChoiceParameter>& found)
    {
        sortChoices (parameter.choices);

        // An id met a second time replaces the earlier entry.
        if (! parameter.choices.empty())
            found[id] = std::move (parameter);
    }

    LilvWorld& world;
    const LilvPlugin& plugin;
};
} // namespace

float Lv2ChoiceParameter::denormalised (float normalisedValue) const
{
    // Plain float arithmetic: minimum 0, maximum 10 and 0.5 give 5.
    return minimum + (maximum - minimum) * normalisedValue;
}

float Lv2ChoiceParameter::normalised (float value) const
{
    // An empty or inverted range maps every value to 0.
    if (maximum <= minimum)
        return 0.0f;

    // The quotient may land a rounding step or two beside the value; its neighbours may not.
    constexpr int neighbours = 64;
    const auto quotient = juce::jlimit (0.0f, 1.0f, (value - minimum) / (maximum - minimum));
    const auto distance = [&] (float normalisedValue)
    { return std::abs (denormalised (normalisedValue) - value); };
    auto best = quotient, below = quotient, above = quotient;

    // Each step widens the search by one float on each side, checking below before above, and only
    // a strictly closer candidate replaces best. The loop stops once best denormalises exactly to
    // value, or after 64 steps. Example: with range 0...10 and value 3, if 0.3f maps to a float
    // beside 3, the floats just below and above 0.3f are tried next.
    for (int step = 0; step < neighbours && distance (best) > 0.0f; ++step)
    {
        // nextafter toward 0 and toward 1 keeps both candidates inside 0...1; at either end the
        // candidate stops moving.
        below = std::nextafter (below, 0.0f);
        above = std::nextafter (above, 1.0f);

        for (const auto candidate : {below, above})
            if (distance (candidate) < distance (best))
                best = candidate;
    }

    return best;
}

const Lv2Choice& Lv2ChoiceParameter::nearest (float value) const
{
    // choices must not be empty, and add never stores a parameter without choices. On a tie the
    // first, lower choice wins: with choices 0 and 2, the value 1 is named by 0.
    return *std::min_element (choices.begin(), choices.end(),
                              [value] (const Lv2Choice& a, const Lv2Choice& b)
                              { return std::abs (a.value - value) < std::abs (b.value - value); });
}

std::map<juce::String, Lv2ChoiceParameter> readLv2ChoiceParameters (const juce::String& pluginUri,
                                                                    const juce::FileSearchPath& folders)
{
    juce::StringArray paths;

    for (int i = 0; i < folders.getNumPaths(); ++i)
        paths.add (folders[i].getFullPathName());

    const LilvWorldPointer world (lilv_world_new());
    // The folders are joined with colons into lilv's LV2 path, so lilv_world_load_all searches
    // these folders.
    const LilvNodePointer path (lilv_new_string (world.get(), paths.joinIntoString (":").toRawUTF8()));
    lilv_world_set_option (world.get(), LILV_OPTION_LV2_PATH, path.get());
    lilv_world_load_all (world.get());

    const LilvNodePointer uri (lilv_new_uri (world.get(), pluginUri.toRawUTF8()));
    const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world.get()), uri.get());
    std::map<juce::String, Lv2ChoiceParameter> found;

    // A URI that no loaded bundle declares gives an empty map.
    if (plugin == nullptr)
        return found;

    // Reading the ports loads the plug-in's description, which the patch parameters are read from.
    const DescriptionReader reader (*world, *plugin);
    reader.readPorts (found);
    reader.readPatchParameters (found);
    return found;
}
