/*
 * Checks the typography tokens from several sides. Text styles built from roles get their expected
 * heights and line heights and the typeface that typefaceFor picks. Each embedded face loads,
 * carries its family and style name, and is handed back as the same object on later calls. A table
 * of family and weight numbers resolves to particular faces. The glyph widths each face measures
 * keep the proportions of the advance widths in its own font file, read by FontFileMetrics. The
 * tests share only the embedded typefaces, which every check reaches through embeddedTypeface or
 * typefaceFor.
 */
#include "FontFileMetrics.h"
#include "ui_core/tokens/EmbeddedTypefaces.h"
#include "ui_core/tokens/Typography.h"

#include <gtest/gtest.h>

using namespace ui_core;

TEST (Typography, TextStylesScaleNunitoOnly)
{
    struct Case
    {
        const char* name;
        TypeStyle role;
        float height, lineHeight;
    };

    const Case cases[] = {
        {"heading", headingStyle, 17.12f, 25.68f},
        {"body", bodyStyle, 16.05f, 23.54f},
        {"caption", captionStyle, 12.84f, 19.26f},
        {"mono", monoStyle, 13.0f, 18.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto style = makeTextStyle (c.role);
        EXPECT_NEAR (style.font.getHeight(), c.height, 1.0e-4f);
        EXPECT_NEAR (style.lineHeight, c.lineHeight, 1.0e-4f);
        EXPECT_FALSE (style.upperCase);
        // Pointer equality means the style must hold the shared typeface that typefaceFor returns,
        // not a separately loaded copy with the same look.
        EXPECT_EQ (style.font.getTypefacePtr(), typefaceFor (c.role.family, c.role.weight));
    }
}

TEST (Typography, EachEmbeddedFaceLoadsOnceAndIsShared)
{
    struct Case
    {
        EmbeddedFace face;
        const char* family;
        const char* style;
    };

    const Case cases[] = {
        {EmbeddedFace::interRegular, "Inter", "Regular"},
        {EmbeddedFace::interMedium, "Inter", "Medium"},
        {EmbeddedFace::interSemiBold, "Inter", "SemiBold"},
        {EmbeddedFace::interBold, "Inter", "Bold"},
        {EmbeddedFace::nunitoRegular, "Nunito", "Regular"},
        {EmbeddedFace::nunitoMedium, "Nunito", "Medium"},
        {EmbeddedFace::nunitoSemiBold, "Nunito", "SemiBold"},
        {EmbeddedFace::nunitoBold, "Nunito", "Bold"},
        {EmbeddedFace::spaceMonoRegular, "Space Mono", "Regular"},
        {EmbeddedFace::spaceMonoBold, "Space Mono", "Bold"},
    };

    for (const auto& c : cases)
    {
        const auto first = embeddedTypeface (c.face);
        ASSERT_NE (first, nullptr);
        // FreeType names the family and the style; Windows' GDI names a face loaded from memory by its full
        // name ("Inter SemiBold") and leaves the style empty.
        const auto described = first->getName() + " " + first->getStyle();
        // Matching the family as a prefix and the style anywhere covers both naming forms, for
        // example "Inter SemiBold" followed by a space and an empty style, or "Inter" plus
        // "SemiBold".
        EXPECT_TRUE (described.startsWith (c.family)) << described;
        EXPECT_TRUE (described.contains (c.style)) << described;
        EXPECT_GT (first->getAscent(), 0.5f);
        // Comparing raw pointers shows that the second call returns the object already loaded
        // rather than decoding the face again.
        EXPECT_EQ (embeddedTypeface (c.face).get(), first.get());
    }
}

TEST (Typography, FamilyAndWeightMapping)
{
    struct Case
    {
        int family, weight;
        EmbeddedFace expected;
    };

    // Family 0 weight 4, family 1 weight 7 and family 2 lie outside the listed pairs and are
    // expected to resolve to interRegular.
    const Case cases[] = {
        {0, 0, EmbeddedFace::spaceMonoBold},    {0, 1, EmbeddedFace::spaceMonoRegular},
        {0, 3, EmbeddedFace::spaceMonoRegular}, {0, 4, EmbeddedFace::interRegular},
        {1, 0, EmbeddedFace::nunitoBold},       {1, 1, EmbeddedFace::nunitoMedium},
        {1, 2, EmbeddedFace::nunitoRegular},    {1, 3, EmbeddedFace::nunitoSemiBold},
        {1, 7, EmbeddedFace::interRegular},     {2, 0, EmbeddedFace::interRegular},
    };

    for (const auto& c : cases)
        EXPECT_EQ (typefaceFor (c.family, c.weight), embeddedTypeface (c.expected))
            << "family " << c.family << " weight " << c.weight;

    EXPECT_EQ (interFont (2, 13.0f).getTypefacePtr(), embeddedTypeface (EmbeddedFace::interSemiBold));
    EXPECT_EQ (interFont (0, 13.0f).getTypefacePtr(), embeddedTypeface (EmbeddedFace::interRegular));
    EXPECT_EQ (monoFont (15.0f).getTypefacePtr(), embeddedTypeface (EmbeddedFace::spaceMonoRegular));
    EXPECT_FLOAT_EQ (monoFont (15.0f).getHeight(), 15.0f);
}

// The text is drawn with the embedded faces, not with one the system puts in their place (Windows' GDI does
// that silently for a name it cannot match): each face measures its characters in the proportions that
// its own file gives their advance widths.
TEST (Typography, EachEmbeddedFaceMeasuresItsCharactersAsItsFileDoes)
{
    // Paths are relative to QUENMARK_FONT_FOLDER and name the font file that each embedded face is
    // expected to have been built from.
    const std::pair<EmbeddedFace, const char*> faces[] = {
        {EmbeddedFace::interRegular, "inter/400Regular/Inter_400Regular.ttf"},
        {EmbeddedFace::interMedium, "inter/500Medium/Inter_500Medium.ttf"},
        {EmbeddedFace::interSemiBold, "inter/600SemiBold/Inter_600SemiBold.ttf"},
        {EmbeddedFace::interBold, "inter/700Bold/Inter_700Bold.ttf"},
        {EmbeddedFace::nunitoRegular, "nunito/400Regular/Nunito_400Regular.ttf"},
        {EmbeddedFace::nunitoMedium, "nunito/500Medium/Nunito_500Medium.ttf"},
        {EmbeddedFace::nunitoSemiBold, "nunito/600SemiBold/Nunito_600SemiBold.ttf"},
        {EmbeddedFace::nunitoBold, "nunito/700Bold/Nunito_700Bold.ttf"},
        {EmbeddedFace::spaceMonoRegular, "space-mono/400Regular/SpaceMono_400Regular.ttf"},
        {EmbeddedFace::spaceMonoBold, "space-mono/700Bold/SpaceMono_700Bold.ttf"},
    };

    for (const auto& [face, file] : faces)
    {
        SCOPED_TRACE (file);
        juce::MemoryBlock data;
        // An ASSERT failure here leaves the whole test, so faces after an unreadable file are not
        // checked.
        ASSERT_TRUE (juce::File (QUENMARK_FONT_FOLDER).getChildFile (file).loadFileAsData (data));
        const FontFileMetrics metrics (data);
        const auto font = juce::Font (embeddedTypeface (face)).withHeight (100.0f);
        // Dividing each width by the width of 'n' cancels the font height and the file's design
        // units, so only proportions are compared.
        const auto reference = font.getStringWidthFloat ("n");
        ASSERT_TRUE (metrics.advanceOf ('n').has_value());

        // The set mixes wide, narrow, round and punctuation glyphs, so a substituted face is
        // unlikely to match every ratio.
        for (const auto character : juce::String ("WimQ0.%Ag"))
        {
            ASSERT_TRUE (metrics.advanceOf (character).has_value()) << (char) character;
            // For example, if the file gives 'W' twice the advance of 'n', the measured width of
            // 'W' over that of 'n' must lie between 1.995 and 2.005.
            EXPECT_NEAR (font.getStringWidthFloat (juce::String::charToString (character)) / reference,
                         (float) *metrics.advanceOf (character) / (float) *metrics.advanceOf ('n'), 0.005f)
                << (char) character;
        }
    }
}
