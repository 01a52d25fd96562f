#pragma once

#include <juce_core/juce_core.h>

/** Writes name into a preset file's metadata and leaves everything else in it as it was. The file is
    replaced only once the named version is complete. */
juce::Result namePresetFile (const juce::File& file, const juce::String& name);
