#include "SafeFileWrite.h"

juce::Result replaceFileContentSafely (const juce::File& target, const juce::MemoryBlock& data)
{
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return out.getStatus();

        if (! out.write (data.getData(), data.getSize()))
            return out.getStatus().failed() ? out.getStatus()
                                            : juce::Result::fail ("The data could not be written");

        out.flush(); // also syncs the file to disk

        if (out.getStatus().failed())
            return out.getStatus();
    }

    // A short write (disk full, file size limit) is not reported as an error by the stream.
    if (temporary.getFile().getSize() != (juce::int64) data.getSize())
        return juce::Result::fail ("Only part of the data could be written; the disk may be full");

    // The temporary file is deleted when this fails.
    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("The existing file could not be replaced");

    return juce::Result::ok();
}
