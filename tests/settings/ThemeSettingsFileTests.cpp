/*
 * Tests how theme values are loaded from and saved to theme-settings.xml: defaults without a file,
 * migration of the old single saturation key, exact round trips, and out-of-range or unreadable
 * values that the loader keeps and only ui_core::ThemeSettings::set clamps. writeThemeFile builds
 * files by hand, so tests can feed values the saver would never write.
 */
#include "SettingsFolder.h"
#include "settings/ThemeSettingsFile.h"

namespace
{
class ThemeSettingsFileTest : public SettingsFolderTest
{
protected:
    // Writes one VALUE child per pair, in the given order; a failed ASSERT returns only from this
    // helper, and the calling test then goes on.
    void writeThemeFile (std::initializer_list<std::pair<const char*, const char*>> values)
    {
        juce::XmlElement xml ("PROPERTIES");
        for (const auto& [key, text] : values)
        {
            auto* value = xml.createNewChildElement ("VALUE");
            value->setAttribute ("name", key);
            value->setAttribute ("val", text);
        }

        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (xml.writeTo (themeFile()));
    }

    juce::File themeFile() const { return folder.getChildFile ("theme-settings.xml"); }
};
} // namespace

TEST_F (ThemeSettingsFileTest, WithoutAFileTheDefaultsApply)
{
    const auto values = loadThemeSettings (folder);

    // Compares with a default-constructed Values, then pins each literal default so that a changed
    // default is noticed.
    EXPECT_EQ (values, ui_core::ThemeSettings::Values());
    EXPECT_EQ (values.primaryHue, 0.011f);
    EXPECT_EQ (values.secondaryHue, 0.086f);
    EXPECT_EQ (values.glowIntensity, 0.716f);
    EXPECT_FALSE (folder.exists());
}

TEST_F (ThemeSettingsFileTest, TheOldSingleSaturationKeyIsTheDefaultOfBothNewKeys)
{
    // With only the old key present, both new saturation keys take its value.
    writeThemeFile ({{"saturationScale", "1.5"}});

    auto values = loadThemeSettings (folder);
    EXPECT_EQ (values.primarySaturationScale, 1.5f);
    EXPECT_EQ (values.secondarySaturationScale, 1.5f);

    values.primarySaturationScale = 0.5f;
    values.secondarySaturationScale = 1.25f;
    saveThemeSettings (values, folder);

    const auto xml = juce::parseXML (themeFile());
    ASSERT_NE (xml, nullptr);
    juce::StringArray keys;
    for (auto* element : xml->getChildIterator())
        keys.add (element->getStringAttribute ("name"));

    // Saving keeps the old key where it was, first, and adds the new keys after it in save order;
    // the reload shows the new keys win over it.
    EXPECT_EQ (keys,
               juce::StringArray ({"saturationScale", "primaryHue", "secondaryHue", "primarySaturationScale",
                                   "secondarySaturationScale", "glowEnabled", "glowIntensity"}));

    const auto reloaded = loadThemeSettings (folder);
    EXPECT_EQ (reloaded.primarySaturationScale, 0.5f);
    EXPECT_EQ (reloaded.secondarySaturationScale, 1.25f);
}

TEST_F (ThemeSettingsFileTest, SavedValuesComeBackExactly)
{
    // Values with many significant digits check that saving writes floats without losing
    // precision.
    const ui_core::ThemeSettings::Values values{0.123456f, 0.987654f, 0.3f, 1.9f, false, 0.1f};

    saveThemeSettings (values, folder);

    EXPECT_EQ (loadThemeSettings (folder), values);
}

TEST_F (ThemeSettingsFileTest, LoadingDoesNotClampButTheThemeSetterDoes)
{
    writeThemeFile ({{"primaryHue", "1.7"},
                     {"secondaryHue", "-0.5"},
                     {"primarySaturationScale", "9"},
                     {"secondarySaturationScale", "0.1"},
                     {"glowEnabled", "0"},
                     {"glowIntensity", "abc"}});

    const auto loaded = loadThemeSettings (folder);
    EXPECT_EQ (loaded.primaryHue, 1.7f);
    EXPECT_EQ (loaded.secondaryHue, -0.5f);
    EXPECT_FALSE (loaded.glowEnabled);
    EXPECT_EQ (loaded.glowIntensity, 0.0f); // not a number

    ui_core::ThemeSettings theme;
    theme.set (loaded);
    // Worked clamp: hue 1.7 becomes 1.0 and -0.5 becomes 0.0, saturation scale 9 becomes 2.0 and
    // 0.1 becomes 0.25; glow stays off and intensity 0.
    EXPECT_EQ (theme.values(), (ui_core::ThemeSettings::Values{1.0f, 0.0f, 2.0f, 0.25f, false, 0.0f}));
}
