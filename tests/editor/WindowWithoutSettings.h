#pragma once

#include "ThemeFixture.h"

#include "presets/PresetFolders.h"
#include "settings/SettingsFiles.h"

/** Each test starts and ends without stored settings or presets and with the default theme, because
    windows read the per-user files that an earlier test may have written. */
class WindowWithoutSettings : public DefaultTheme
{
protected:
    void SetUp() override
    {
        forgetSettingsAndPresets();
        DefaultTheme::SetUp();
    }

    void TearDown() override
    {
        forgetSettingsAndPresets();
        DefaultTheme::TearDown();
    }

    static juce::File themeFile() { return defaultSettingsFolder().getChildFile ("theme-settings.xml"); }

    static void forgetSettingsAndPresets()
    {
        defaultSettingsFolder().getChildFile ("artist-settings.xml").deleteFile();
        themeFile().deleteFile();

        for (const auto& preset : defaultUserPresetFolder().findChildFiles (juce::File::findFiles, false))
            preset.deleteFile();
    }
};
