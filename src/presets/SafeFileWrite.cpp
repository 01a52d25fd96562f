#include "SafeFileWrite.h"

bool replaceFileContentSafely (const juce::File& target, const juce::MemoryBlock& data)
{
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk() || ! out.write (data.getData(), data.getSize()))
            return false;

        out.flush(); // also syncs the file to disk

        if (out.getStatus().failed())
            return false;
    }

    // A short write (disk full, file size limit) is not reported as an error by the stream.
    if (temporary.getFile().getSize() != (juce::int64) data.getSize())
        return false;

    // The temporary file is deleted when this fails.
    return temporary.overwriteTargetFileWithTemporary();
}
