#pragma once

// The built LV2 bundle and a lilv world that has loaded it, as a host has it. lilv is the library JUCE's
// LV2 hosting compiles into the core library, on which most Linux hosts build too.

#include <juce_core/juce_core.h>
#include <lilv/lilv.h>

#include <memory>

namespace lv2_bundle
{
inline const juce::String pluginUri = QUENMARK_LV2_URI;
inline const juce::File bundle (QUENMARK_LV2_BUNDLE);

inline const juce::StringArray parameterIds{
    "scaleX",           "scaleY",        "latencyX",          "latencyY",  "smoothing",
    "captureAlgorithm", "captureLength", "visualizationMode", "timeWindow"};

// A lilv world with the bundle loaded, as a host has it.
struct LilvWorldDeleter
{
    void operator() (LilvWorld* world) const { lilv_world_free (world); }
};

struct LilvNodeDeleter
{
    void operator() (LilvNode* node) const { lilv_node_free (node); }
};

using World = std::unique_ptr<LilvWorld, LilvWorldDeleter>;
using Node = std::unique_ptr<LilvNode, LilvNodeDeleter>;

inline World worldWithTheBundle()
{
    World world (lilv_world_new());
    const Node bundleUri (
        lilv_new_file_uri (world.get(), nullptr, (bundle.getFullPathName() + "/").toRawUTF8()));
    lilv_world_load_bundle (world.get(), bundleUri.get());

    // The manifest names the files that describe the plug-in; hosts read them when they need them.
    const Node plugin (lilv_new_uri (world.get(), pluginUri.toRawUTF8()));
    lilv_world_load_resource (world.get(), plugin.get());
    return world;
}

inline Node uri (const World& world, const juce::String& text)
{
    return Node (lilv_new_uri (world.get(), text.toRawUTF8()));
}

// The one value of subject's property, as text ("" when there is none).
inline juce::String valueOf (const World& world, const juce::String& subject, const juce::String& property)
{
    const Node value (
        lilv_world_get (world.get(), uri (world, subject).get(), uri (world, property).get(), nullptr));
    return value == nullptr ? juce::String() : juce::String::fromUTF8 (lilv_node_as_string (value.get()));
}

inline bool has (const World& world, const juce::String& subject, const juce::String& property,
                 const juce::String& object)
{
    return lilv_world_ask (world.get(), uri (world, subject).get(), uri (world, property).get(),
                           uri (world, object).get());
}

inline const juce::String lv2Core = "http://lv2plug.in/ns/lv2core#";
inline const juce::String units = "http://lv2plug.in/ns/extensions/units#";
} // namespace lv2_bundle
