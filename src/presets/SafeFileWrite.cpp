#include "SafeFileWrite.h"

juce::Result replaceFileContentSafely (const juce::File& target, const juce::MemoryBlock& data)
{
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        // Unbuffered, so that a short write shows how far it got and the next one tells why it stopped.
        juce::FileOutputStream out (temporary.getFile(), 0);

        if (! out.openedOk())
            return out.getStatus();

        const auto* bytes = static_cast<const char*> (data.getData());

        for (auto done = (size_t) 0; done < data.getSize(); done = (size_t) out.getPosition())
        {
            out.write (bytes + done, data.getSize() - done);

            if (out.getStatus().failed())
                return out.getStatus();

            if ((size_t) out.getPosition() == done)
                return juce::Result::fail ("Nothing more could be written; the disk may be full");
        }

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
