/*
 * Recognises LV2 bundle folders and lists the plug-in URIs a bundle's manifest declares, by
 * loading that one bundle into a fresh lilv world.
 */
#include "sources/Lv2Bundles.h"

#include "sources/LilvPointers.h"

namespace
{
const char* const manifestName = "manifest.ttl";
} // namespace

bool looksLikeLv2Bundle (const juce::File& folder)
{
    return folder.isDirectory() &&
           (folder.hasFileExtension ("lv2") || folder.getChildFile (manifestName).existsAsFile());
}

juce::Result findPluginsInLv2Bundle (const juce::File& bundle, juce::StringArray& uris)
{
    if (! bundle.getChildFile (manifestName).existsAsFile())
        return juce::Result::fail (bundle.getFullPathName() + " is not an LV2 bundle: it has no " +
                                   manifestName);

    // A world of its own holds only this bundle, so every plug-in in it comes from the manifest.
    const LilvWorldPointer world (lilv_world_new());
    // lilv takes a bundle as a file URI of its folder that ends in a separator.
    const auto path = juce::File::addTrailingSeparator (bundle.getFullPathName());
    const LilvNodePointer bundleUri (lilv_new_file_uri (world.get(), nullptr, path.toRawUTF8()));
    lilv_world_load_bundle (world.get(), bundleUri.get());

    const auto* plugins = lilv_world_get_all_plugins (world.get());

    // Appends to uris without clearing it; a manifest that declares nothing still returns ok,
    // which leaves the empty case to the caller.
    LILV_FOREACH (plugins, i, plugins)
    uris.add (
        juce::String::fromUTF8 (lilv_node_as_uri (lilv_plugin_get_uri (lilv_plugins_get (plugins, i)))));

    return juce::Result::ok();
}
