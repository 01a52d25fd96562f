#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Value trees in JUCE's binary stream form, as in the host state and in preset files.

    JUCE's reader trusts the counts and sizes inside the data: damaged bytes can make it allocate
    gigabytes, and truncated ones still yield a partial tree. Bytes from outside are therefore
    checked first: only a complete, well-formed tree is read.
*/
namespace binary_value_tree
{
/** True when the bytes hold one complete value tree in JUCE's binary stream form. */
bool isWellFormed (const void* data, size_t sizeInBytes);

/** The tree held by the bytes, or an invalid tree when they are damaged or truncated. */
juce::ValueTree readIfWellFormed (const void* data, size_t sizeInBytes);
} // namespace binary_value_tree
