#pragma once

#include <juce_core/juce_core.h>

/** True for a folder that is meant as an LV2 bundle: named "*.lv2" or holding a manifest.ttl. */
bool looksLikeLv2Bundle (const juce::File& folder);

/** The URIs of the plug-ins that an LV2 bundle's manifest declares, read with the LV2 library that
    JUCE's LV2 hosting is built on. Fails when the folder has no manifest. */
juce::Result findPluginsInLv2Bundle (const juce::File& bundle, juce::StringArray& uris);
