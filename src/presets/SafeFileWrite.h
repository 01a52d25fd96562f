#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Fills the file it is given, a new and empty temporary, or says why it could not. */
using FileContentWriter = std::function<juce::Result (const juce::File& temporary)>;

/** Replaces a file so that it keeps either its old content or the whole new content, never a mix or
    nothing: writeContent fills a hidden temporary file beside the target, whose data is then synced to
    disk and moved over the target by one rename (atomic on the same volume), and the folder is synced.

    - A target that is a symbolic link is followed: the file it leads to is replaced and the link stays.
    - An existing target keeps its permissions; a new one gets those of any other new file.
    - On any failure before the rename (the writer's, or a rename the system refuses, e.g. because the
      target is a folder) the target is left as it was and the temporary is removed. Failures carry the
      reason in the system's own words; nothing is retried and nothing waits. (After the rename only a
      folder that then fails to sync is reported, with the target already replaced.) */
juce::Result replaceFileSafely (const juce::File& target, const FileContentWriter& writeContent);

/** replaceFileSafely with the given bytes. Every byte is checked as written, which
    juce::File::replaceWithData does not do: a short write (a full disk) fails instead of leaving a
    truncated file. */
juce::Result replaceFileContentSafely (const juce::File& target, const juce::MemoryBlock& data);
