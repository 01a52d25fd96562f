#include "SafeFileWrite.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
/** Follows the target's symbolic links to the file they lead to, which may not exist yet. */
juce::Result followLinks (juce::File& target)
{
    constexpr int mostLinks = 40; // where Linux gives up with ELOOP

    for (int links = 0; target.isSymbolicLink(); ++links)
    {
        if (links == mostLinks)
            return juce::Result::fail ("Too many levels of symbolic links");

        target = target.getLinkedTarget();
    }

    return juce::Result::ok();
}

#if JUCE_WINDOWS
juce::Result lastSystemError()
{
    wchar_t text[512] = {};
    FormatMessageW (FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0,
                    text, (DWORD) juce::numElementsInArray (text), nullptr);
    return juce::Result::fail (juce::String (text).trim());
}

juce::Result moveIntoPlace (const juce::File& temporary, const juce::File& target)
{
    const auto from = temporary.getFullPathName();
    const auto handle = CreateFileW (from.toWideCharPointer(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return lastSystemError();

    const bool flushed = FlushFileBuffers (handle) != 0;
    const auto flushError = GetLastError();
    CloseHandle (handle);

    if (! flushed)
    {
        SetLastError (flushError);
        return lastSystemError();
    }

    // Returns once the move is on disk. The file's access rights are those its folder passes on.
    if (! MoveFileExW (from.toWideCharPointer(), target.getFullPathName().toWideCharPointer(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return lastSystemError();

    return juce::Result::ok();
}
#else
juce::Result systemError (int error)
{
    return juce::Result::fail (std::strerror (error));
}

/** Gives the finished temporary the permissions of the file it replaces and puts its data on disk. */
juce::Result prepareToReplace (const juce::File& temporary, const juce::File& target)
{
    const int file = open (temporary.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);

    if (file < 0)
        return systemError (errno);

    struct stat old = {};
    const bool replacesAFile =
        stat (target.getFullPathName().toRawUTF8(), &old) == 0 && S_ISREG (old.st_mode);
    const bool prepared = (! replacesAFile || fchmod (file, old.st_mode & 07777) == 0) && fsync (file) == 0;
    const int error = errno;
    close (file);

    return prepared ? juce::Result::ok() : systemError (error);
}

/** Puts the folder's new entry on disk, so that the replacement survives a crash. */
juce::Result syncFolder (const juce::File& folder)
{
    const int directory = open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (directory < 0)
        return juce::Result::ok(); // a folder that cannot be read cannot be synced either; the rename stands

    // Some file systems cannot sync a folder (EINVAL); their renames are as durable as they get.
    const bool synced = fsync (directory) == 0 || errno == EINVAL;
    const int error = errno;
    close (directory);

    if (! synced)
        return juce::Result::fail (
            juce::String ("The file was replaced, but the change may not survive a crash: ") +
            juce::String (std::strerror (error)));

    return juce::Result::ok();
}

juce::Result moveIntoPlace (const juce::File& temporary, const juce::File& target)
{
    if (auto prepared = prepareToReplace (temporary, target); prepared.failed())
        return prepared;

    if (std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return systemError (errno);

    return syncFolder (target.getParentDirectory());
}
#endif

juce::Result writeWhole (const juce::File& file, const juce::MemoryBlock& data)
{
    {
        // Unbuffered, so that a short write shows how far it got and the next one tells why it stopped.
        juce::FileOutputStream out (file, 0);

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

        out.flush();

        if (out.getStatus().failed())
            return out.getStatus();
    }

    // A short write (disk full, file size limit) is not reported as an error by the stream.
    if (file.getSize() != (juce::int64) data.getSize())
        return juce::Result::fail ("Only part of the data could be written; the disk may be full");

    return juce::Result::ok();
}
} // namespace

juce::Result replaceFileSafely (const juce::File& target, const FileContentWriter& writeContent)
{
    auto file = target;

    if (auto followed = followLinks (file); followed.failed())
        return followed;

    // Beside the file it replaces, so that the rename stays on one volume; removed when it is not moved.
    const juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    if (auto written = writeContent (temporary.getFile()); written.failed())
        return written;

    return moveIntoPlace (temporary.getFile(), file);
}

juce::Result replaceFileContentSafely (const juce::File& target, const juce::MemoryBlock& data)
{
    return replaceFileSafely (target,
                              [&data] (const juce::File& temporary) { return writeWhole (temporary, data); });
}
