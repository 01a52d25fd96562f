/*
 * Checks where the settings and preset folders are placed: on Linux, how XDG_CONFIG_HOME moves
 * them and when it is ignored; on Windows, that they lie under the APPDATA and ProgramData
 * folders.
 */
#include "presets/PresetFolders.h"
#include "settings/SettingsFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

#if JUCE_LINUX
// Only computes paths: nothing is created.
TEST (VendorFolders, FollowTheXdgConfigHomeOnLinux)
{
    const auto previous = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    // getEnvironmentVariable gives the same empty default for an unset and an empty variable, so
    // getenv records whether it was set at all, for the restore at the end.
    const auto hadPrevious = std::getenv ("XDG_CONFIG_HOME") != nullptr;

    setenv ("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ (defaultSettingsFolder(), juce::File ("/somewhere/config/Vantorel"));
    EXPECT_EQ (defaultUserPresetFolder(), juce::File ("/somewhere/config/Vantorel/Transfer Functions"));

    // An empty or relative value is ignored: the folder falls back to the user application-data
    // directory.
    for (const auto* ignored : {"", "relative/config"})
    {
        setenv ("XDG_CONFIG_HOME", ignored, 1);
        EXPECT_EQ (defaultSettingsFolder(),
                   juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                       .getChildFile ("Vantorel"))
            << ignored;
    }

    // Only the last two parts of the factory folder's path are checked, not its root.
    EXPECT_EQ (defaultFactoryPresetFolder().getFileName(), "Transfer Functions");
    EXPECT_EQ (defaultFactoryPresetFolder().getParentDirectory().getFileName(), "Vantorel");

    // Restores the variable, unsetting it if it was unset, so later tests in the process see the
    // original environment.
    if (hadPrevious)
        setenv ("XDG_CONFIG_HOME", previous.toRawUTF8(), 1);
    else
        unsetenv ("XDG_CONFIG_HOME");
}
#endif

#if JUCE_WINDOWS
// Windows keeps them in the roaming application data (%APPDATA%), the factory presets in the machine-wide
// one (%ProgramData%), as the shell names them. Only computes paths: nothing is created.
TEST (VendorFolders, LieInTheApplicationDataFoldersOnWindows)
{
    const juce::File appData (juce::SystemStats::getEnvironmentVariable ("APPDATA", {}));
    const juce::File programData (juce::SystemStats::getEnvironmentVariable ("ProgramData", {}));
    // Unless both variables name real folders, the comparisons below would prove nothing, so the
    // test stops here.
    ASSERT_TRUE (appData.isDirectory() && programData.isDirectory());

    EXPECT_EQ (defaultSettingsFolder(), appData.getChildFile ("Vantorel"));
    EXPECT_EQ (defaultUserPresetFolder(), appData.getChildFile ("Vantorel\\Transfer Functions"));
    EXPECT_EQ (defaultFactoryPresetFolder(), programData.getChildFile ("Vantorel\\Transfer Functions"));
}
#endif
