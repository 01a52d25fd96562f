/*
 * Holds the file helpers the output code shares: an atomic write built on replaceFileSafely, an
 * up-front check that a target path can be written, and the form of a path used in messages.
 */
#include "output/OutputFiles.h"

#include "presets/SafeFileWrite.h"

juce::Result writeFileAtomically (const juce::File& target,
                                  const std::function<bool (const juce::File&)>& writeContent)
{
    if (auto folder = target.getParentDirectory().createDirectory(); folder.failed())
        return juce::Result::fail ("cannot create the folder " +
                                   target.getParentDirectory().getFullPathName() + ": " +
                                   folder.getErrorMessage());

    // written separates two failures. A failed content write passes its own message through. A
    // failed replace after a good write gets the replacement error appended.
    bool written = false;
    const auto replaced = replaceFileSafely (
        target,
        [&] (const juce::File& temporary)
        {
            written = writeContent (temporary);
            return written ? juce::Result::ok() : juce::Result::fail ("cannot write " + displayPath (target));
        });

    if (replaced.failed() && written)
        return juce::Result::fail ("cannot replace " + displayPath (target) + ": " +
                                   replaced.getErrorMessage());

    return replaced;
}

juce::Result checkWritableTarget (const juce::File& target)
{
    if (target.isDirectory())
        return juce::Result::fail (displayPath (target) + " is a folder, not a file");

    // Walk up to the first folder that exists; everything below it would be created on writing.
    auto folder = target.getParentDirectory();

    // Stops at the root, whose parent is itself, so a path under a missing drive still ends the
    // loop.
    while (! folder.exists() && folder != folder.getParentDirectory())
        folder = folder.getParentDirectory();

    if (! folder.isDirectory() || ! folder.hasWriteAccess())
        return juce::Result::fail ("cannot write " + displayPath (target) + ": " + folder.getFullPathName() +
                                   " is not a writable folder");

    return juce::Result::ok();
}

juce::String displayPath (const juce::File& file)
{
    const auto relative = file.getRelativePathFrom (juce::File::getCurrentWorkingDirectory());
    // Paths inside the working directory are shown relative. Anything outside, whose relative form
    // would start with "..", is shown in full.
    return relative.startsWith ("..") ? file.getFullPathName() : relative;
}
