#pragma once

#include <juce_core/juce_core.h>

/** The machine-wide folder of factory presets ("Vantorel/Transfer Functions" in the common
    application-data folder); never created by the plug-in. Empty when the platform has no such folder. */
juce::File defaultFactoryPresetFolder();

/** The per-user preset folder ("Vantorel/Transfer Functions" in the user's application-data folder,
    beside the settings files). Empty when the platform has no such folder. */
juce::File defaultUserPresetFolder();
