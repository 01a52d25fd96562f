/*
 * Tests how the preset library writes preset bytes to disk. Each test gets a fresh folder tree,
 * which SetUp creates and TearDown deletes. makeLibrary wires the library to a writer callback
 * that supplies fixed bytes and to a saved callback that records each reported path in savedPaths,
 * so a test can check both the file on disk and which paths were reported. A preset chosen under
 * the factory folder is expected to land at the same place in the user folder. Failures must leave
 * the old file as it was and report nothing: no data, a read-only folder, or a write cut short by
 * a file size limit.
 */
#include "TemporaryFolder.h"
#include "presets/TransferFunctionLibrary.h"

#include <gtest/gtest.h>

#if ! JUCE_WINDOWS
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace
{
class TransferFunctionLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (root.createDirectory()); }
    void TearDown() override { root.deleteRecursively(); }

    // The writer lambda holds its own copy of data and appends it to whatever block the library
    // passes in. The saved lambda captures this, so a library made here must not outlive the
    // fixture.
    TransferFunctionLibrary makeLibrary (juce::MemoryBlock data)
    {
        return TransferFunctionLibrary (
            factoryFolder, userFolder, "tfunc",
            [data] (juce::MemoryBlock& out) { out.append (data.getData(), data.getSize()); },
            [this] (const juce::String& path) { savedPaths.add (path); });
    }

    // Each byte is i * 7 + 3 truncated to char, so byte 0 is 3 and byte 1 is 10. A varying
    // pattern, unlike constant bytes, lets holds catch shifted or partly written content.
    static juce::MemoryBlock presetBytes (size_t size = 20000)
    {
        juce::MemoryBlock data (size);
        for (size_t i = 0; i < size; ++i)
            data[i] = (char) (i * 7 + 3);

        return data;
    }

    // SetUp only creates root, so factoryFolder and userFolder exist only if the library or the
    // test creates them.
    const juce::File root = uniqueTemporaryFolder ("quenmark-library");
    const juce::File factoryFolder = root.getChildFile ("common/Vantorel/Transfer Functions");
    const juce::File userFolder = root.getChildFile ("user/Vantorel/Transfer Functions");
    juce::StringArray savedPaths;
};

// Also false when the file cannot be read, so a missing file never counts as holding empty data.
bool holds (const juce::File& file, const juce::MemoryBlock& data)
{
    juce::MemoryBlock content;
    return file.loadFileAsData (content) && content == data;
}
} // namespace

TEST_F (TransferFunctionLibraryTest, CreatesOnlyTheUserFolder)
{
    // Merely constructing the library is expected to create the user folder but not the factory
    // folder.
    const auto library = makeLibrary (presetBytes());

    EXPECT_TRUE (userFolder.isDirectory());
    EXPECT_FALSE (factoryFolder.exists());
    EXPECT_EQ (library.fileExtension, "tfunc");
}

TEST_F (TransferFunctionLibraryTest, APresetChosenInTheFactoryFolderGoesToTheSamePlaceInTheUserFolder)
{
    auto library = makeLibrary (presetBytes());
    ASSERT_TRUE (factoryFolder.getChildFile ("Sub").createDirectory());

    // Only Sub exists on the factory side, so the save itself must create Sub under the user
    // folder.
    ASSERT_TRUE (library.savePreset (factoryFolder.getChildFile ("Sub/Amp.tfunc")));

    const auto target = userFolder.getChildFile ("Sub/Amp.tfunc");
    EXPECT_TRUE (holds (target, presetBytes()));
    EXPECT_FALSE (factoryFolder.getChildFile ("Sub/Amp.tfunc").exists());
    // The saved callback must report the path actually written in the user folder, not the factory
    // path that was chosen.
    EXPECT_EQ (savedPaths, juce::StringArray (target.getFullPathName()));
}

TEST_F (TransferFunctionLibraryTest, APresetElsewhereIsWrittenWhereChosen)
{
    auto library = makeLibrary (presetBytes());
    const auto chosen = root.getChildFile ("Desktop/Pedal.tfunc");
    ASSERT_TRUE (chosen.getParentDirectory().createDirectory());

    ASSERT_TRUE (library.savePreset (chosen));

    EXPECT_TRUE (holds (chosen, presetBytes()));
    EXPECT_EQ (savedPaths, juce::StringArray (chosen.getFullPathName()));
}

TEST_F (TransferFunctionLibraryTest, NothingToWriteLeavesAnExistingFileAlone)
{
    const auto target = userFolder.getChildFile ("Old.tfunc");
    const juce::MemoryBlock old ("old preset", 10);

    // With both callbacks null there is no writer to ask for bytes and no one to notify.
    TransferFunctionLibrary withoutData (factoryFolder, userFolder, "tfunc", nullptr, nullptr);
    ASSERT_TRUE (target.replaceWithData (old.getData(), old.getSize()));

    EXPECT_FALSE (withoutData.savePreset (target));
    // A writer that supplies an empty block also counts as nothing to write and must return false.
    EXPECT_FALSE (makeLibrary ({}).savePreset (target));
    EXPECT_TRUE (holds (target, old));
    EXPECT_TRUE (savedPaths.isEmpty());
}

// A refused or short write is made through POSIX permissions and file size limits.
#if ! JUCE_WINDOWS
TEST_F (TransferFunctionLibraryTest, AWriteRefusedByAReadOnlyFolderLeavesTheOldFile)
{
    auto library = makeLibrary (presetBytes());
    const auto target = userFolder.getChildFile ("Old.tfunc");
    const juce::MemoryBlock old ("old preset", 10);
    ASSERT_TRUE (target.replaceWithData (old.getData(), old.getSize()));

    // Only the folder is made read-only, so creating any new entry in it, such as a temporary
    // file, is refused by POSIX permissions.
    ASSERT_TRUE (userFolder.setReadOnly (true, false));
    // Checked after setReadOnly because root ignores permission bits. The save still runs either
    // way so that state is restored before deciding to skip.
    const auto folderIsWritable = access (userFolder.getFullPathName().toRawUTF8(), W_OK) == 0;
    const auto saved = library.savePreset (target);
    // Restored before any skip or expectation, so TearDown can delete the folder even if a check
    // fails.
    userFolder.setReadOnly (false, false);

    if (folderIsWritable)
        GTEST_SKIP() << "permissions do not bind this user (root)";

    EXPECT_FALSE (saved);
    EXPECT_TRUE (holds (target, old));
    // A count of one means only the old file remains, with no leftover copy beside it.
    EXPECT_EQ (userFolder.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles), 1);
    EXPECT_TRUE (savedPaths.isEmpty());
}

// Running out of space part-way through: the stream reports a short write as success, so this catches
// a writer that trusts it.
TEST_F (TransferFunctionLibraryTest, AWriteCutShortLeavesTheOldFileAndNoTemporaryFile)
{
    const auto target = userFolder.getChildFile ("Old.tfunc");
    const juce::MemoryBlock old ("old preset", 10);

    for (const auto size : {(size_t) 2000, (size_t) 200000}) // within and beyond the stream's buffer
    {
        auto library = makeLibrary (presetBytes (size));
        ASSERT_TRUE (target.replaceWithData (old.getData(), old.getSize()));

        // Lowers this process's soft file size limit to 1000 bytes, below both sizes tried, so
        // every save in the loop must hit it.
        rlimit previous{};
        getrlimit (RLIMIT_FSIZE, &previous);
        auto limited = previous;
        limited.rlim_cur = 1000;
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // test process. The old handler is kept so it can be put back.
        const auto previousHandler = signal (SIGXFSZ, SIG_IGN);
        setrlimit (RLIMIT_FSIZE, &limited);

        const auto saved = library.savePreset (target);

        // The limit and the handler are restored right after the save, so the checks and the next
        // iteration write normally.
        setrlimit (RLIMIT_FSIZE, &previous);
        signal (SIGXFSZ, previousHandler);

        EXPECT_FALSE (saved) << size;
        EXPECT_TRUE (holds (target, old)) << size;
        // Without ignoreHiddenFiles, hidden files count too, so a leftover temporary of any name
        // raises the count above one.
        EXPECT_EQ (userFolder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << size;
        EXPECT_TRUE (savedPaths.isEmpty());
    }
}
#endif
