#pragma once

#include <juce_core/juce_core.h>

/** The full address of the release information that the update check fetches; fixed when the plug-in
    is built. */
juce::String updateEndpointAddress();
