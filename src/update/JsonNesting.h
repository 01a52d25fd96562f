#pragma once

#include <juce_core/juce_core.h>

/** Whether a JSON text nests arrays and objects deeper than `maxDepth` levels.

    juce::JSON::parse recurses once per level, so a text of a few hundred thousand opening brackets
    exhausts the stack of the thread that parses it; texts from outside are checked with this first.
    Brackets inside strings do not count. Strings are quoted as juce::JSON::parse reads them: with
    double or single quotes, a backslash escaping the next character.
*/
bool isNestedDeeperThan (const juce::String& json, int maxDepth);
