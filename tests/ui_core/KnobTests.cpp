/*
 * Tests the rotary knob's double-click text entry and its drawing. The entry tests cover opening,
 * the input filter, commit on Return or on focus loss, cancel on Escape, clamping, and mouse input
 * being ignored while typing. The rendering tests cover rim thickness, colour fallbacks, arc and
 * pointer placement, and the body-image cache scale. The entry fixture shows the knob in a test
 * window beside a second focusable component, so focus has somewhere to go.
 */
#include "WidgetTestSupport.h"
#include "ui_core/widgets/Rotary3DKnob.h"

#include <gtest/gtest.h>

using namespace ui_core;
using namespace widget_test;

namespace
{
// Each test gets a fresh 40 x 40 knob at (20, 20) with range 0 to 100, step 1 and value 42, plus a
// focusable component well to its right.
struct KnobEntry : public testing::Test
{
    KnobEntry()
    {
        knob.setRange (0.0, 100.0, 1.0);
        knob.setValue (42.0);
        window.show (knob, {20, 20, 40, 40});
        window.show (elsewhere, {200, 20, 60, 30});
        // Without this, grabKeyboardFocus on it would not take focus from the editor, and the
        // focus-loss commit could not be driven.
        elsewhere.setWantsKeyboardFocus (true);
    }

    // Double-clicks the knob's centre (20, 20 of 40 x 40) with a click count of 2 and returns the
    // editor that opens; the test records a failure if none appears.
    juce::TextEditor& openEntry()
    {
        knob.mouseDoubleClick (mouseAt (knob, {20.0f, 20.0f}, {}, 2));
        auto* editor = knob.getTextEntry().getEditor();
        EXPECT_NE (editor, nullptr);
        return *editor;
    }

    // Replaces the whole text, because insertTextAtCaret passes through the editor's input filter
    // just as typed characters do.
    void type (juce::TextEditor& editor, const juce::String& text)
    {
        editor.selectAll();
        editor.insertTextAtCaret (text);
    }

    TestWindow window;
    Rotary3DKnob knob;
    juce::Component elsewhere;
};
} // namespace

TEST_F (KnobEntry, DoubleClickShowsTheValueWithInputLimits)
{
    auto& editor = openEntry();
    EXPECT_EQ (editor.getText(), "42");
    EXPECT_TRUE (editor.hasKeyboardFocus (false));
    EXPECT_EQ (editor.getHighlightedText(), "42");
    // The 40 x 40 knob is narrower than the 50-pixel minimum, so the editor is widened and
    // centred: x = (40 - 50) / 2 = -5, and the height of 40 already exceeds 24.
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (-5, 0, 50, 40)); // at least 50 x 24, centred
    // A second start is refused while an entry is already active.
    EXPECT_FALSE (knob.getTextEntry().tryStart());

    // With a whole-number step, the letter is dropped and the text is cut at six characters:
    // "12a3-4.5678" keeps "123-4.".
    type (editor, "12a3-4.5678");
    EXPECT_EQ (editor.getText(), "123-4.");

    // Resizing repositions the open editor: the width becomes the knob's 100 and the height is
    // raised to 24, centred at y = (20 - 24) / 2 = -2.
    knob.setSize (100, 20);
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, -2, 100, 24));
}

TEST_F (KnobEntry, FractionalIntervalShowsTwoDecimalsAndAllowsEightCharacters)
{
    // A fractional step gives two decimals ("4.20") and an eight-character limit, against six for
    // whole steps.
    knob.setRange (0.0, 100.0, 0.1);
    knob.setValue (4.2);
    auto& editor = openEntry();
    EXPECT_EQ (editor.getText(), "4.20");

    type (editor, "1234567890");
    EXPECT_EQ (editor.getText(), "12345678");
}

// Return commits 7.26, which snaps to the 0.1 step as 7.3. It fires exactly one value change and
// one drag end, and removes the editor from the knob.
TEST_F (KnobEntry, ReturnCommitsRoundedToTheInterval)
{
    knob.setRange (0.0, 100.0, 0.1);
    int changes = 0, gestures = 0;
    knob.onValueChange = [&] { ++changes; };
    knob.onDragEnd = [&] { ++gestures; };

    auto& editor = openEntry();
    type (editor, "7.26");
    pressKey (editor, juce::KeyPress (juce::KeyPress::returnKey));

    EXPECT_NEAR (knob.getValue(), 7.3, 1.0e-9);
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (gestures, 1); // the host records one automation change
    EXPECT_FALSE (knob.getTextEntry().isActive());
    EXPECT_EQ (knob.getTextEntry().getEditor(), nullptr);
    // The editor is deleted, not just hidden: the knob is left with no children.
    EXPECT_EQ (knob.getNumChildComponents(), 0);
}

// Escape closes the entry and discards the typed 17.
TEST_F (KnobEntry, EscapeLeavesTheValueUnchanged)
{
    auto& editor = openEntry();
    type (editor, "17");
    pressKey (editor, juce::KeyPress (juce::KeyPress::escapeKey));

    EXPECT_DOUBLE_EQ (knob.getValue(), 42.0);
    EXPECT_FALSE (knob.getTextEntry().isActive());
}

// Moving focus to the other component commits the typed text, just as Return does.
TEST_F (KnobEntry, LosingFocusCommits)
{
    auto& editor = openEntry();
    type (editor, "17");
    elsewhere.grabKeyboardFocus();
    TestWindow::pump();

    EXPECT_DOUBLE_EQ (knob.getValue(), 17.0);
    EXPECT_FALSE (knob.getTextEntry().isActive());
}

// Over a range of 1 to 1024, 5000 clamps to the maximum, while "-", "." and "-30" all end at the
// minimum of 1.
TEST_F (KnobEntry, OutOfRangeAndUnparsableTextIsClamped)
{
    knob.setRange (1.0, 1024.0, 1.0);

    const std::pair<const char*, double> cases[] = {{"5000", 1024.0}, {"-", 1.0}, {".", 1.0}, {"-30", 1.0}};

    // Each Return closes the entry, so every case reopens it.
    for (const auto& [text, expected] : cases)
    {
        auto& editor = openEntry();
        type (editor, text);
        pressKey (editor, juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_DOUBLE_EQ (knob.getValue(), expected) << text;
    }
}

// While the editor is open, a press and an upward drag of 30 pixels leave the value at 42 and the
// entry open.
TEST_F (KnobEntry, MouseDownIsIgnoredWhileTyping)
{
    openEntry();
    knob.mouseDown (mouseAt (knob, {20.0f, 30.0f}));
    knob.mouseDrag (mouseAt (knob, {20.0f, 0.0f}, {}, 1, true));
    EXPECT_DOUBLE_EQ (knob.getValue(), 42.0);
    EXPECT_TRUE (knob.getTextEntry().isActive());
}

namespace
{
// Brightest rim pixels lie towards the upper left, where the rim light's gradient starts.
int rimWidthInPhysicalPixels (Rotary3DKnob& knob, float scale)
{
    // Rendered at the given scale, so the knob's width times scale is the image side in physical
    // pixels.
    const auto image = renderAtScale (knob, scale);
    const auto size = (float) knob.getWidth();
    const auto centre = size * scale / 2.0f;
    // The body radius is taken as 0.36 of the width in physical pixels; for a 40-pixel knob at
    // scale 10 that is 144.
    const auto bodyRadius = 0.36f * size * scale;
    // This direction has a length of about 1 (0.64² + 0.77² ≈ 1.0025) and points up-left in screen
    // coordinates, so each step of 1 in radius moves about one physical pixel.
    const auto dx = -0.64f, dy = -0.77f;

    const auto redAt = [&] (float radius)
    { return image.getPixelAt ((int) (centre + dx * radius), (int) (centre + dy * radius)).getRed(); };

    // A sample at 70% of the body radius is the reference. Each radius from 80% of the body out to
    // 2 pixels past it counts if its red exceeds the reference by more than 12. For the small knob
    // that scans radii 115.2 to about 145.
    const auto interior = redAt (bodyRadius * 0.7f);
    int width = 0;
    for (float radius = bodyRadius * 0.8f; radius < bodyRadius + 2.0f; radius += 1.0f)
        width += redAt (radius) > interior + 12 ? 1 : 0;
    return width;
}
} // namespace

// A black body makes the rim light stand out against it. At scale 10, the 40-pixel knob's rim is
// expected to be about 8 physical pixels wide and the 100-pixel knob's about 10, each within 1.
TEST (KnobRendering, RimLightIsThinnerOnSmallKnobs)
{
    Rotary3DKnob small, large;
    auto style = makeKnobStyle();
    style.bodyColour = juce::Colours::black;

    for (auto* knob : {&small, &large})
    {
        knob->setStyle (style);
        knob->setEnabled (false); // no pointer in the way
    }

    small.setSize (40, 40);
    large.setSize (100, 100);

    // At ten physical pixels per logical pixel the rim's width can be counted.
    EXPECT_NEAR (rimWidthInPhysicalPixels (small, 10.0f), 8, 1);
    EXPECT_NEAR (rimWidthInPhysicalPixels (large, 10.0f), 10, 1);
}

// A transparent track colour is replaced by the grey 0xff626262 at the top of the track, (50, 1)
// on a 100-pixel knob. An opaque colour such as red is drawn exactly as given.
TEST (KnobRendering, TransparentTrackColourDrawsADarkGreyTrack)
{
    Rotary3DKnob knob;
    knob.setRange (0.0, 1.0);
    knob.setValue (0.0);
    auto style = makeKnobStyle();
    style.trackColour = juce::Colours::transparentBlack;
    knob.setStyle (style);
    knob.setSize (100, 100);

    const auto image = render (knob);
    EXPECT_EQ (image.getPixelAt (50, 1), juce::Colour (0xff626262)); // 12 o'clock on the track

    style.trackColour = juce::Colours::red;
    knob.setStyle (style);
    EXPECT_EQ (render (knob).getPixelAt (50, 1), juce::Colours::red);
}

// At value 0 the top of the track is not red. At 0.5 the arc, using the pointer's red, reaches the
// top, and the red pointer lies above the centre rather than below it. Disabling the knob removes
// the red from the pointer.
TEST (KnobRendering, ValueArcAndPointerFollowTheValue)
{
    Rotary3DKnob knob;
    knob.setRange (0.0, 1.0);
    auto style = makeKnobStyle();
    style.valueArcColour = juce::Colours::transparentBlack; // falls back to the pointer colour
    style.pointerColour = juce::Colours::red;
    knob.setStyle (style);
    knob.setSize (100, 100);

    // The pointer carries a faint white highlight, so it is recognised by its hue.
    const auto reddish = [] (juce::Colour c)
    { return c.getRed() == 255 && c.getGreen() < 64 && c.getBlue() < 64; };

    knob.setValue (0.0);
    EXPECT_FALSE (reddish (render (knob).getPixelAt (50, 1)));
    knob.setValue (0.5);
    auto image = render (knob);
    EXPECT_EQ (image.getPixelAt (50, 1), juce::Colours::red); // arc reaches 12 o'clock
    EXPECT_TRUE (reddish (image.getPixelAt (50, 30)));        // pointer points up
    EXPECT_FALSE (reddish (image.getPixelAt (50, 70)));

    knob.setEnabled (false);
    EXPECT_FALSE (reddish (render (knob).getPixelAt (50, 30)));
}

// The cached body images are rebuilt only when the display scale changes by at least 0.01: from
// 1.0 to 1.008 is a change of 0.008, so they stay. Scales below 1 are raised to 1.
TEST (KnobRendering, BodyImagesFollowTheDisplayScale)
{
    Rotary3DKnob knob;
    knob.setStyle (makeKnobStyle());
    knob.setSize (40, 40);

    renderAtScale (knob, 1.0f);
    EXPECT_FLOAT_EQ (knob.getBodyImageScale(), 1.0f);
    renderAtScale (knob, 1.008f); // below the 0.01 step: the cached images stay
    EXPECT_FLOAT_EQ (knob.getBodyImageScale(), 1.0f);
    renderAtScale (knob, 2.0f);
    EXPECT_FLOAT_EQ (knob.getBodyImageScale(), 2.0f);
    renderAtScale (knob, 0.5f); // never below one physical pixel per logical pixel
    EXPECT_FLOAT_EQ (knob.getBodyImageScale(), 1.0f);
}
