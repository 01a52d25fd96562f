#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Host state: the parameter tree in JUCE's binary value-tree form.

    JUCE's reader trusts the counts and sizes inside the data: a damaged blob can make it allocate
    gigabytes, and a truncated one still yields a partial tree. Blobs are therefore checked first:
    only a complete, well-formed tree of the expected type is read.
*/
namespace state_blob
{
/** The tree held by the blob, or an invalid tree when the blob is damaged, truncated or foreign. */
juce::ValueTree read (const void* data, size_t sizeInBytes, const juce::Identifier& expectedType);

/** True when the bytes hold one complete value tree in JUCE's binary stream form. */
bool isWellFormed (const void* data, size_t sizeInBytes);
} // namespace state_blob
