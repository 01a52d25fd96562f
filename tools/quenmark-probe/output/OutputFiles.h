#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Writes a file so that it either appears complete or not at all.

    writeContent fills a hidden temporary file beside the target; only when it succeeds is the
    temporary moved over the target. The target's folder is created if missing.
*/
juce::Result writeFileAtomically (const juce::File& target,
                                  const std::function<bool (const juce::File&)>& writeContent);

/** Checks before any work is done that target can be created: it is not a folder, and its folder
    exists or can be made. Creates nothing. */
juce::Result checkWritableTarget (const juce::File& target);

/** "path" with a leading "./" trimmed, for messages. */
juce::String displayPath (const juce::File& file);
