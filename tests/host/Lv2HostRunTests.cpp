// The built LV2 plug-in run by a minimal host made with lilv, as Linux hosts run it: what the host is
// told of the parameters' values on the plug-in's control output, from the first run and after the
// host restores a saved state (a session reloaded).
#include "Lv2Bundle.h"

#include <gtest/gtest.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

using namespace lv2_bundle;

namespace
{
// Each audio buffer holds this many samples, each run processes this many, and the plug-in is told
// it as its maxBlockLength option, so one change moves all three together.
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

using Values = std::map<juce::String, float>; // by parameter ID

/** URIDs as a host hands them out. */
class UridMap
{
public:
    // IDs are handed out from 1 upward in the order URIs are first asked for; asking again returns
    // the stored ID, because emplace keeps an existing entry. For example, the first URI gets 1, a
    // second gets 2, and the first again gets 1. The lock lets the plug-in map from more than one
    // thread.
    LV2_URID map (const char* uri)
    {
        const std::lock_guard lock (mutex);
        // The new ID is computed from the size before insertion, so the first is 1 and 0 is never
        // handed out.
        const auto [entry, added] = ids.emplace (uri, (LV2_URID) ids.size() + 1);
        // uris keeps each URI at index ID minus 1, which is how unmap turns an ID back into text.
        if (added)
            uris.emplace_back (uri);

        return entry->second;
    }

    juce::String unmap (LV2_URID id)
    {
        const std::lock_guard lock (mutex);
        // 0 and IDs never handed out give an empty string rather than an out-of-range read.
        return id >= 1 && id <= uris.size() ? juce::String (uris[id - 1]) : juce::String();
    }

    // The C form of map: the handle is this UridMap, so it must outlive every instance and saved
    // state that uses it. The tests declare it before them for that reason.
    LV2_URID_Map mapFeature{this, [] (LV2_URID_Map_Handle self, const char* uri)
                            { return static_cast<UridMap*> (self)->map (uri); }};

private:
    std::mutex mutex;
    std::map<std::string, LV2_URID> ids;
    std::deque<std::string> uris;
};

/** One instance of the plug-in with every port connected. Parameters travel as patch:Set messages on
    the control input and output, as LV2 hosts exchange them for the properties the plug-in lists. */
class HostedInstance
{
public:
    // When the plug-in is not found or does not instantiate, instance stays null and the
    // constructor returns early. isRunning reports that, and each test checks it before running.
    HostedInstance (const World& world, UridMap& urids)
        : map (urids)
    {
        const auto* plugins = lilv_world_get_all_plugins (world.get());
        plugin = lilv_plugins_get_by_uri (plugins, uri (world, pluginUri).get());

        if (plugin == nullptr)
            return;

        instance = lilv_plugin_instantiate (plugin, sampleRate, features.data());

        if (instance == nullptr)
            return;

        const auto audio = uri (world, lv2Core + "AudioPort");
        const auto control = uri (world, lv2Core + "ControlPort");
        const auto input = uri (world, lv2Core + "InputPort");
        const auto numPorts = lilv_plugin_get_num_ports (plugin);
        std::vector<float> defaults (numPorts);
        // Ports with no described default come back as NaN; the control branch below turns those
        // into 0.
        lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());
        // Both vectors are indexed by port number and never resized after this, so the pointers
        // handed to connect_port stay valid.
        controls.resize (numPorts);
        audioBuffers.resize (numPorts);

        for (uint32_t index = 0; index < numPorts; ++index)
        {
            const auto* port = lilv_plugin_get_port_by_index (plugin, index);

            // Audio and control ports are matched first. Any other port is an atom port: inputs
            // all share controlIn and the rest share controlOut.
            if (lilv_port_is_a (plugin, port, audio.get()))
            {
                audioBuffers[index].assign (blockSize, 0.0f);
                lilv_instance_connect_port (instance, index, audioBuffers[index].data());
            }
            else if (lilv_port_is_a (plugin, port, control.get()))
            {
                controls[index] = std::isnan (defaults[index]) ? 0.0f : defaults[index];
                // portValue looks up control ports by symbol here when lilv saves state.
                controlBySymbol[lilv_node_as_string (lilv_port_get_symbol (plugin, port))] = index;
                lilv_instance_connect_port (instance, index, &controls[index]);
            }
            else if (lilv_port_is_a (plugin, port, input.get()))
                lilv_instance_connect_port (instance, index, controlIn.data());
            else
                lilv_instance_connect_port (instance, index, controlOut.data());
        }

        // The instance is activated once here; the destructor deactivates it before freeing it.
        lilv_instance_activate (instance);
    }

    ~HostedInstance()
    {
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
    }

    bool isRunning() const { return instance != nullptr; }

    /** Runs one block, sending the given values first; returns the values the plug-in announced. */
    Values run (const Values& toSet = {})
    {
        // Each run rewrites controlIn from its start, so no events from an earlier block are sent
        // again. Every message is stamped at frame 0.
        LV2_Atom_Forge forge;
        lv2_atom_forge_init (&forge, &map.mapFeature);
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (controlIn.data()),
                                   sizeInBytes (controlIn));
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);

        for (const auto& [id, value] : toSet)
        {
            lv2_atom_forge_frame_time (&forge, 0);
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_object (&forge, &object, 0, urid (LV2_PATCH__Set));
            lv2_atom_forge_key (&forge, urid (LV2_PATCH__property));
            // The property is the parameter's URI, pluginUri + ":" + id, which is the same form
            // the description lists.
            lv2_atom_forge_urid (&forge, urid ((pluginUri + ":" + id).toRawUTF8()));
            lv2_atom_forge_key (&forge, urid (LV2_PATCH__value));
            lv2_atom_forge_float (&forge, value);
            lv2_atom_forge_pop (&forge, &object);
        }

        lv2_atom_forge_pop (&forge, &sequence);

        // For an output atom port, a host hands over a Chunk whose size is the room the plug-in
        // may write into. Here that is 4096 × 8 − 8 = 32760 bytes; the plug-in replaces it with
        // its own sequence.
        auto* out = reinterpret_cast<LV2_Atom_Sequence*> (controlOut.data());
        out->atom.type = urid (LV2_ATOM__Chunk);
        out->atom.size = sizeInBytes (controlOut) - (uint32_t) sizeof (LV2_Atom);

        lilv_instance_run (instance, blockSize);
        return announced();
    }

    /** Saves the plug-in's state as a host saves it into a session. */
    LilvState* saveState()
    {
        // lilv calls portValue with this as its user data for the control ports' values. The
        // caller owns the returned state; the tests hold it in a unique_ptr with LilvStateDeleter.
        return lilv_state_new_from_instance (plugin, instance, &map.mapFeature, nullptr, nullptr, nullptr,
                                             nullptr, portValue, this,
                                             LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
    }

    void restoreState (const LilvState* state)
    {
        lilv_state_restore (state, instance, nullptr, nullptr, 0, features.data());
    }

private:
    LV2_URID urid (const char* text) { return map.map (text); }

    // The buffers are uint64_t so that atoms start 8-byte aligned; 4096 elements give 32768 bytes.
    static uint32_t sizeInBytes (const std::vector<uint64_t>& buffer)
    {
        return (uint32_t) (buffer.size() * sizeof (uint64_t));
    }

    /** The patch:Set messages of the last run, by parameter ID. */
    Values announced()
    {
        // Events that are not objects are skipped. An object that is not a patch:Set of a URID
        // property with a float value fails the test, and the loop carries on. A later message for
        // the same ID overwrites an earlier one.
        Values values;
        const auto* out = reinterpret_cast<const LV2_Atom_Sequence*> (controlOut.data());
        const auto prefix = pluginUri + ":";

        LV2_ATOM_SEQUENCE_FOREACH (out, event)
        {
            if (event->body.type != urid (LV2_ATOM__Object))
                continue;

            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            lv2_atom_object_get (object, urid (LV2_PATCH__property), &property, urid (LV2_PATCH__value),
                                 &value, 0);

            if (object->body.otype != urid (LV2_PATCH__Set) || property == nullptr || value == nullptr ||
                property->type != urid (LV2_ATOM__URID) || value->type != urid (LV2_ATOM__Float))
            {
                ADD_FAILURE() << "not a patch:Set of a number";
                continue;
            }

            const auto name = map.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body);
            EXPECT_TRUE (name.startsWith (prefix)) << name;
            // The prefix is removed, so "<pluginUri>:scaleX" becomes "scaleX" and matches the keys
            // of Values.
            values[name.fromFirstOccurrenceOf (prefix, false, false)] =
                reinterpret_cast<const LV2_Atom_Float*> (value)->body;
        }

        return values;
    }

    /** A control port's value, as a host saves it beside the plug-in's own state. */
    static const void* portValue (const char* symbol, void* self, uint32_t* size, uint32_t* type)
    {
        // A symbol not in controlBySymbol returns null, and lilv saves no value for it. The
        // returned pointer points into controls, so it is valid only while this instance lives.
        auto& host = *static_cast<HostedInstance*> (self);
        const auto found = host.controlBySymbol.find (symbol);

        if (found == host.controlBySymbol.end())
            return nullptr;

        *size = sizeof (float);
        *type = host.urid (LV2_ATOM__Float);
        return &host.controls[found->second];
    }

    // map is declared first because the options below call map.map while they are initialised, in
    // declaration order.
    UridMap& map;
    // This is a member because the options entry points at its address, which must outlive the
    // instance.
    const int32_t maxBlockLength = blockSize;
    // The all-zero entry ends the options list.
    const std::vector<LV2_Options_Option> options{{LV2_OPTIONS_INSTANCE, 0,
                                                   map.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
                                                   map.map (LV2_ATOM__Int), &maxBlockLength},
                                                  {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    const LV2_Feature mapFeature{LV2_URID__map, &map.mapFeature};
    const LV2_Feature optionsFeature{LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options.data())};
    // This carries no data. It tells the plug-in that no run exceeds the maxBlockLength given in
    // the options.
    const LV2_Feature boundedBlockLength{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    const std::vector<const LV2_Feature*> features{&mapFeature, &optionsFeature, &boundedBlockLength,
                                                   nullptr};

    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    std::vector<float> controls;
    std::map<std::string, uint32_t> controlBySymbol;
    std::vector<std::vector<float>> audioBuffers;
    std::vector<uint64_t> controlIn = std::vector<uint64_t> (4096), controlOut = std::vector<uint64_t> (4096);
};
} // namespace

//==============================================================================
namespace
{
struct LilvStateDeleter
{
    void operator() (LilvState* state) const { lilv_state_free (state); }
};

/** Each parameter's default, as the description gives it. */
Values describedDefaults (const World& world)
{
    // A parameter with no lv2:default reads as "", which getFloatValue turns into 0.
    Values defaults;

    for (const auto& id : parameterIds)
        defaults[id] = valueOf (world, pluginUri + ":" + id, lv2Core + "default").getFloatValue();

    return defaults;
}
} // namespace

// Only the first run reports values; a run that sets values, and any later run, reports none.
TEST (Lv2HostRun, TheFirstRunTellsTheHostEveryParameterAtTheDescribedDefault)
{
    const auto world = worldWithTheBundle();
    UridMap urids;
    HostedInstance plugin (world, urids);
    ASSERT_TRUE (plugin.isRunning());

    const Values expected{{"scaleX", 0.0f},        {"scaleY", 0.0f},
                          {"latencyX", 0.0f},      {"latencyY", 0.0f},
                          {"smoothing", 50.0f},    {"captureAlgorithm", 1.0f},
                          {"captureLength", 2.0f}, {"visualizationMode", 0.0f},
                          {"timeWindow", 2.0f}};
    EXPECT_EQ (describedDefaults (world), expected);
    EXPECT_EQ (plugin.run(), expected);

    // Values the host sets are the host's already: they are not sent back, nor is anything else.
    EXPECT_EQ (plugin.run ({{"scaleX", 6.0f}, {"smoothing", 30.0f}}), Values{});
    EXPECT_EQ (plugin.run(), Values{});
}

// A session reloaded: the host makes a new instance and restores the state it saved, before or after
// the instance first ran. The host is then told every value the plug-in restored, including those that
// happen to equal what it held before.
TEST (Lv2HostRun, AfterARestoreTheHostIsToldEveryRestoredValue)
{
    const auto world = worldWithTheBundle();
    UridMap urids;
    const Values set{
        {"scaleX", 6.0f}, {"smoothing", 30.0f}, {"captureAlgorithm", 0.0f}, {"captureLength", 3.0f}};

    // saved is declared outside the block so the state outlives the original instance, which is
    // destroyed at the closing brace.
    std::unique_ptr<LilvState, LilvStateDeleter> saved;
    {
        // Both instances share urids, so the URIDs in the saved state mean the same to the
        // reloaded instance.
        HostedInstance original (world, urids);
        ASSERT_TRUE (original.isRunning());
        original.run (set);
        saved.reset (original.saveState());
        ASSERT_NE (saved, nullptr);
    }

    // The defaults overwritten by the values set: smoothing goes from 50 to 30 and captureLength
    // from 2 to 3. Untouched parameters such as scaleY stay at their default of 0.
    auto expected = describedDefaults (world);
    for (const auto& [id, value] : set)
        expected[id] = value;

    // false restores into an instance that has never run; true restores only after its first run
    // has already reported the defaults.
    for (const bool runFirst : {false, true})
    {
        SCOPED_TRACE (runFirst ? "restored after its first run" : "restored before its first run");
        HostedInstance reloaded (world, urids);
        ASSERT_TRUE (reloaded.isRunning());

        if (runFirst)
            reloaded.run();

        reloaded.restoreState (saved.get());
        EXPECT_EQ (reloaded.run(), expected);
    }
}
