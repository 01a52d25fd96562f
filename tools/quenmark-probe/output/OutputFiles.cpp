#include "output/OutputFiles.h"

juce::Result writeFileAtomically (const juce::File& target,
                                  const std::function<bool (const juce::File&)>& writeContent)
{
    if (auto folder = target.getParentDirectory().createDirectory(); folder.failed())
        return juce::Result::fail ("cannot create the folder " +
                                   target.getParentDirectory().getFullPathName() + ": " +
                                   folder.getErrorMessage());

    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    if (! writeContent (temporary.getFile()))
        return juce::Result::fail ("cannot write " + displayPath (target));

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot replace " + displayPath (target));

    return juce::Result::ok();
}

juce::Result checkWritableTarget (const juce::File& target)
{
    if (target.isDirectory())
        return juce::Result::fail (displayPath (target) + " is a folder, not a file");

    // Walk up to the first folder that exists; everything below it would be created on writing.
    auto folder = target.getParentDirectory();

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
    return relative.startsWith ("..") ? file.getFullPathName() : relative;
}
