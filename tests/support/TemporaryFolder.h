#pragma once

#include <juce_core/juce_core.h>

/** A not yet existing folder under the system's temporary folder, unique to the caller. Test programs
    run in parallel processes; a name picked by "first one that does not exist yet" can be picked by
    two of them at once, and one would then delete the other's files. */
inline juce::File uniqueTemporaryFolder (const juce::String& prefix)
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile (prefix + "-" + juce::Uuid().toString());
}
