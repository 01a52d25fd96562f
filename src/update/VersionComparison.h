#pragma once

#include <juce_core/juce_core.h>

/** True when `candidate` is a later version than `current`. Both are compared part by part at their dots
    as integers; a missing part counts as 0, and a part counts by its leading number ("3-beta" is 3,
    "beta" is 0). */
bool isNewerVersion (const juce::String& candidate, const juce::String& current);
