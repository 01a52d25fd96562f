#include "TemporaryFolder.h"
#include "presets/SafeFileWrite.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

// Replacing a file: afterwards it holds the whole new content, or its old content when anything failed,
// and nothing else is left in its folder.

namespace
{
class SafeFileWrite : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { root.deleteRecursively(); }

    /** Everything in the folder, hidden files (a temporary left behind) included. */
    static juce::StringArray namesIn (const juce::File& where)
    {
        juce::StringArray names;
        for (const auto& entry : where.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (entry.getFileName());

        names.sort (false);
        return names;
    }

    static void write (const juce::File& file, const juce::MemoryBlock& data, mode_t mode)
    {
        ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
        ASSERT_EQ (chmod (file.getFullPathName().toRawUTF8(), mode), 0);
    }

    const juce::File root = uniqueTemporaryFolder ("quenmark-safe-write");
    const juce::File folder = root.getChildFile ("Transfer Functions");
    const juce::MemoryBlock oldBytes{"old preset", 10};
    const juce::MemoryBlock newBytes{"the new, longer preset", 22};
};

bool holds (const juce::File& file, const juce::MemoryBlock& data)
{
    juce::MemoryBlock content;
    return file.loadFileAsData (content) && content == data;
}

#if ! JUCE_WINDOWS
mode_t permissionsOf (const juce::File& file)
{
    struct stat status = {};
    return stat (file.getFullPathName().toRawUTF8(), &status) == 0 ? status.st_mode & 07777 : 0;
}

/** The permissions of a file the plug-in creates in that folder in any other way. */
mode_t newFilePermissions (const juce::File& folder)
{
    const auto other = folder.getNonexistentChildFile ("other", ".txt");
    other.replaceWithText ("other");
    const auto permissions = permissionsOf (other);
    other.deleteFile();
    return permissions;
}
#endif
} // namespace

TEST_F (SafeFileWrite, AFileIsReplacedWholeAndANewOneIsCreated)
{
    const auto target = folder.getChildFile ("Amp.tfunc");
    ASSERT_TRUE (target.replaceWithData (oldBytes.getData(), oldBytes.getSize()));

    ASSERT_TRUE (replaceFileContentSafely (target, newBytes).wasOk());
    EXPECT_TRUE (holds (target, newBytes));

    const auto fresh = folder.getChildFile ("Fresh.tfunc");
    ASSERT_TRUE (replaceFileContentSafely (fresh, newBytes).wasOk());
    EXPECT_TRUE (holds (fresh, newBytes));
    EXPECT_EQ (namesIn (folder), juce::StringArray ("Amp.tfunc", "Fresh.tfunc")) << "no temporary left";
}

// Windows has neither these permissions nor links that a user makes as easily: both are POSIX behaviour.
#if ! JUCE_WINDOWS
TEST_F (SafeFileWrite, AReplacedFileKeepsItsPermissionsAndANewOneGetsTheUsual)
{
    const auto target = folder.getChildFile ("Amp.tfunc");

    for (const mode_t mode : {0600, 0640, 0444, 0664})
    {
        SCOPED_TRACE (juce::String::toHexString ((int) mode));
        write (target, oldBytes, mode);

        ASSERT_TRUE (replaceFileContentSafely (target, newBytes).wasOk());

        EXPECT_TRUE (holds (target, newBytes));
        EXPECT_EQ (permissionsOf (target), mode);
        EXPECT_EQ (namesIn (folder), juce::StringArray ("Amp.tfunc"));
    }

    const auto fresh = folder.getChildFile ("Fresh.tfunc");
    ASSERT_TRUE (replaceFileContentSafely (fresh, newBytes).wasOk());
    EXPECT_TRUE (holds (fresh, newBytes));
    EXPECT_EQ (permissionsOf (fresh), newFilePermissions (folder));
}

// A preset kept elsewhere (a synced folder, a shared library) and linked into the preset folder stays
// linked: the file the link leads to is replaced, on its own volume.
TEST_F (SafeFileWrite, ASymbolicLinkIsFollowedAndStaysALink)
{
    const auto elsewhere = root.getChildFile ("Shared");
    ASSERT_TRUE (elsewhere.createDirectory());
    const auto real = elsewhere.getChildFile ("Amp.tfunc");
    const auto link = folder.getChildFile ("Amp.tfunc");

    struct Case
    {
        const char* name;
        juce::String linkText;  // what the link says
        juce::File viaLink;     // a second link in between, when not empty
        bool realExists = true; // false: a dangling link, which the write brings to life
    };

    for (const auto& c :
         {Case{"absolute", real.getFullPathName(), {}}, Case{"relative", "../Shared/Amp.tfunc", {}},
          Case{"a chain of two", folder.getChildFile ("Middle.tfunc").getFullPathName(),
               folder.getChildFile ("Middle.tfunc")},
          Case{"dangling", real.getFullPathName(), {}, false}})
    {
        SCOPED_TRACE (c.name);
        real.deleteFile();
        ASSERT_TRUE (folder.deleteRecursively() && folder.createDirectory());
        if (c.realExists)
            write (real, oldBytes, 0640);
        if (c.viaLink != juce::File())
        {
            ASSERT_EQ (symlink (real.getFullPathName().toRawUTF8(), c.viaLink.getFullPathName().toRawUTF8()),
                       0);
        }
        ASSERT_EQ (symlink (c.linkText.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

        ASSERT_TRUE (replaceFileContentSafely (link, newBytes).wasOk());

        EXPECT_TRUE (link.isSymbolicLink());
        EXPECT_EQ (link.getNativeLinkedTarget(), c.linkText);
        EXPECT_TRUE (holds (real, newBytes));
        EXPECT_EQ (permissionsOf (real), c.realExists ? 0640 : newFilePermissions (elsewhere));
        EXPECT_EQ (namesIn (elsewhere), juce::StringArray ("Amp.tfunc")) << "no temporary left";
        EXPECT_EQ (namesIn (folder).size(), c.viaLink == juce::File() ? 1 : 2)
            << namesIn (folder).joinIntoString (", ");
    }

    // A loop of links leads nowhere: nothing is written and the links stay.
    ASSERT_TRUE (folder.deleteRecursively() && folder.createDirectory());
    ASSERT_EQ (symlink ("Loop.tfunc", link.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink ("Amp.tfunc", folder.getChildFile ("Loop.tfunc").getFullPathName().toRawUTF8()), 0);
    const auto looped = replaceFileContentSafely (link, newBytes);
    EXPECT_FALSE (looped.wasOk());
    EXPECT_EQ (looped.getErrorMessage(), "Too many levels of symbolic links");
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (namesIn (folder), juce::StringArray ("Amp.tfunc", "Loop.tfunc"));
}

#endif

// Failures that bind root too (these tests may run as root, for whom a read-only folder is writable).
TEST_F (SafeFileWrite, WhatCannotBeReplacedIsLeftAsItWasWithTheSystemsReason)
{
    const auto aFile = folder.getChildFile ("NotAFolder");
    const auto aFolder = folder.getChildFile ("Amp.tfunc");

    struct Case
    {
        const char* name;
        juce::File target;
        FileContentWriter writer; // null: the bytes
        const char* reason;
    };

    const auto failingWriter = [] (const juce::File& temporary)
    {
        temporary.replaceWithText ("half a preset");
        return juce::Result::fail ("The encoder gave up");
    };

#if JUCE_WINDOWS
    // Windows words these its own way (and Wine differently again): any reason it gives.
    const char* const isAFolder = "";
    const char* const notAFolder = "";
#else
    const char* const isAFolder = "Is a directory";
    const char* const notAFolder = "Not a directory";
#endif

    for (const auto& c :
         {Case{"the target is a folder", aFolder, nullptr, isAFolder},
          Case{"the target's folder is a file", aFile.getChildFile ("Amp.tfunc"), nullptr, notAFolder},
          Case{"the writer fails", aFile, failingWriter, "The encoder gave up"}})
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (aFolder.getChildFile ("inside").createDirectory());
        write (aFile, oldBytes, 0600);

        const auto result = c.writer == nullptr ? replaceFileContentSafely (c.target, newBytes)
                                                : replaceFileSafely (c.target, c.writer);

        EXPECT_FALSE (result.wasOk());
        EXPECT_TRUE (result.getErrorMessage().isNotEmpty() && result.getErrorMessage().contains (c.reason))
            << result.getErrorMessage();
        EXPECT_TRUE (aFolder.isDirectory());
        EXPECT_EQ (namesIn (aFolder), juce::StringArray ("inside"));
        EXPECT_TRUE (holds (aFile, oldBytes));
        EXPECT_EQ (namesIn (folder), juce::StringArray ("Amp.tfunc", "NotAFolder")) << "no temporary left";
    }
}
