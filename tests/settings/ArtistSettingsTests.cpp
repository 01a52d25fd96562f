/*
 * Tests how the artist name and the do-not-ask-again flag are kept in artist-settings.xml in the
 * fixture's folder: nothing exists until a save, what the file holds, unchanged names leave it
 * alone, and how odd or broken contents read.
 */
#include "SettingsFolder.h"
#include "settings/ArtistSettings.h"

using ArtistSettingsTest = SettingsFolderTest;

TEST_F (ArtistSettingsTest, WithoutAFileNothingIsStored)
{
    // Loading alone must not create the folder, which the fixture leaves uncreated.
    EXPECT_EQ (loadArtistName (folder), juce::String());
    EXPECT_FALSE (loadDoNotAskAgain (folder));
    EXPECT_FALSE (folder.exists());
}

TEST_F (ArtistSettingsTest, StoresTheNameAndTheRefusalAsTheFileFormatSays)
{
    // Escaped bytes beyond ASCII plus &, < and > check that the name survives XML encoding and
    // escaping.
    const auto name = juce::String (juce::CharPointer_UTF8 ("Bj\xc3\xb6rk & <Co>"));

    saveArtistName (name, folder);
    setDoNotAskAgain (folder);

    EXPECT_EQ (loadArtistName (folder), name);
    EXPECT_TRUE (loadDoNotAskAgain (folder));

    // Reads the raw file to pin the format: one child per key in save order, the flag stored as
    // val "1".
    const auto xml = juce::parseXML (folder.getChildFile ("artist-settings.xml"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("name"), "artistName");
    EXPECT_EQ (xml->getChildElement (1)->getStringAttribute ("name"), "doNotAskAgain");
    EXPECT_EQ (xml->getChildElement (1)->getStringAttribute ("val"), "1");
}

TEST_F (ArtistSettingsTest, StoringTheSameNameAgainDoesNotTouchTheFile)
{
    const auto file = folder.getChildFile ("artist-settings.xml");
    saveArtistName ("Artist", folder);

    // Backdating by an hour makes any rewrite show as a newer time even on file systems that keep
    // times coarsely.
    ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));
    const auto past = file.getLastModificationTime(); // as the file system stores it

    saveArtistName ("Artist", folder);
    EXPECT_EQ (file.getLastModificationTime(), past);

    // A different name must rewrite the file, so the check above cannot pass merely because saves
    // never write.
    saveArtistName ("Other", folder);
    EXPECT_NE (file.getLastModificationTime(), past);
}

TEST_F (ArtistSettingsTest, OnlyALeadingNonZeroNumberCountsAsTrue)
{
    for (const auto& [text, expected] :
         {std::pair ("1", true), {"2", true}, {"0", false}, {"true", false}, {"yes", false}})
    {
        juce::XmlElement xml ("PROPERTIES");
        auto* value = xml.createNewChildElement ("VALUE");
        value->setAttribute ("name", "doNotAskAgain");
        value->setAttribute ("val", text);
        // Each pass overwrites the same file; creating the existing folder again must still
        // succeed.
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (xml.writeTo (folder.getChildFile ("artist-settings.xml")));

        EXPECT_EQ (loadDoNotAskAgain (folder), expected) << text;
    }
}

TEST_F (ArtistSettingsTest, AMalformedFileReadsAsEmpty)
{
    ASSERT_TRUE (folder.createDirectory());
    // The text stops inside an attribute and cannot parse; loading falls back to an empty name and
    // false.
    ASSERT_TRUE (folder.getChildFile ("artist-settings.xml").replaceWithText ("<PROPERTIES><VALUE name="));

    EXPECT_EQ (loadArtistName (folder), juce::String());
    EXPECT_FALSE (loadDoNotAskAgain (folder));
}
