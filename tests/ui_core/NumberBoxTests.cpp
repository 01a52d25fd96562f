/*
 * Tests the number box's mouse handling, text editor and value text. The mouse tests cover the
 * drag threshold, click-to-edit, coarse and shift-fine drag speeds with re-anchoring, and one host
 * gesture per drag. The editor tests cover its input filter and commit or cancel. The value-text
 * and drawing tests check the decimals chosen for each magnitude and the dimming of a disabled
 * box. Mouse events are built by hand so each carries both the press position and the current
 * position.
 */
#include "WidgetTestSupport.h"
#include "ui_core/widgets/NumberBox.h"
#include "ui_core/tokens/Typography.h"

#include <gtest/gtest.h>

using namespace ui_core;
using namespace widget_test;

namespace
{
// Shows the box, labelled "Latency", at 80 x 40. Judging by the drag tests, its default range
// spans 1024: 100 of 400 pixels gives 256.
struct NumberBoxMouse : public testing::Test
{
    NumberBoxMouse() { window.show (box, {20, 20, 80, 40}); }

    void press (float y, juce::ModifierKeys mods = {}) { box.mouseDown (mouseAt (box, {40.0f, y}, mods)); }

    void dragTo (float y, juce::ModifierKeys mods = {})
    {
        auto e = mouseAt (box, {40.0f, y}, mods, 1, true);
        box.mouseDrag (e.withNewPosition (juce::Point<float> (40.0f, y)));
    }

    // Drag and release events carry the press position, so the box sees how far the mouse travelled.
    juce::MouseEvent eventFromPress (float pressY, float y, juce::ModifierKeys mods = {})
    {
        const auto now = juce::Time::getCurrentTime();
        // The final argument marks the event as dragged only when the current y differs from the
        // press y.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {40.0f, y}, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &box, &box,
                                 now, {40.0f, pressY}, now, 1, y != pressY);
    }

    TestWindow window;
    NumberBox box{"Latency"};
};
} // namespace

// A 2-pixel movement changes nothing, and its release does not open the editor. A release at the
// press position opens it, showing "0" and inset 10 by 6 from the box's edges.
TEST_F (NumberBoxMouse, SmallMovementsDoNothingAndAClickOpensTheEditor)
{
    press (20.0f);
    box.mouseDrag (eventFromPress (20.0f, 18.0f));
    EXPECT_DOUBLE_EQ (box.getValue(), 0.0);
    box.mouseUp (eventFromPress (20.0f, 18.0f));
    EXPECT_FALSE (box.isEditing());

    press (20.0f);
    box.mouseUp (eventFromPress (20.0f, 20.0f));
    ASSERT_TRUE (box.isEditing());
    EXPECT_EQ (box.getEditor()->getText(), "0");
    EXPECT_EQ (box.getEditor()->getBounds(), box.getLocalBounds().reduced (10, 6));
}

// Moving 100 pixels up (from 20 to -80) covers a quarter of the 400-pixel travel: 0.25 × 1024 =
// 256. The two drag events start only one gesture, and it ends on release.
TEST_F (NumberBoxMouse, DragCoversTheRangeInFourHundredPixelsAsOneGesture)
{
    int gestureStarts = 0, gestureEnds = 0;
    box.onDragStart = [&] { ++gestureStarts; };
    box.onDragEnd = [&] { ++gestureEnds; };

    press (20.0f);
    box.mouseDrag (eventFromPress (20.0f, 0.0f));
    box.mouseDrag (eventFromPress (20.0f, -80.0f));
    EXPECT_DOUBLE_EQ (box.getValue(), 256.0); // 100 px of 400
    EXPECT_EQ (gestureStarts, 1);
    EXPECT_EQ (gestureEnds, 0);

    box.mouseUp (eventFromPress (20.0f, -80.0f));
    EXPECT_FALSE (box.isEditing());
    EXPECT_EQ (gestureEnds, 1);
}

// Each change of the Shift key re-anchors at the current position and value, so switching speed
// never jumps. Shift makes travel ten times finer, 4000 pixels per range, and the fine and coarse
// parts add up.
TEST_F (NumberBoxMouse, ShiftReanchorsWithoutAJump)
{
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);

    press (20.0f);
    box.mouseDrag (eventFromPress (20.0f, -80.0f));
    ASSERT_DOUBLE_EQ (box.getValue(), 256.0);

    box.mouseDrag (eventFromPress (20.0f, -80.0f, shift));
    EXPECT_DOUBLE_EQ (box.getValue(), 256.0);

    box.mouseDrag (eventFromPress (20.0f, -120.0f, shift));
    EXPECT_DOUBLE_EQ (box.getValue(), 266.0); // 40 px of 4000 more: 0.26 of the range

    box.mouseDrag (eventFromPress (20.0f, -120.0f));
    box.mouseDrag (eventFromPress (20.0f, -140.0f));
    EXPECT_DOUBLE_EQ (box.getValue(), 317.0); // 20 px of 400 more: round (0.26 + 0.05) x 1024
}

// With a minimum of 0 the minus sign is filtered out, and at most five characters are kept, so
// "-1234567" becomes "12345". Return commits 700 and closes the editor. Escape discards "12" and
// deletes the editor.
TEST_F (NumberBoxMouse, EditorTakesOnlyNumbersAndCommitsOnReturn)
{
    box.startTextEditing();
    auto* editor = box.getEditor();
    ASSERT_NE (editor, nullptr);

    editor->selectAll();
    editor->insertTextAtCaret ("-1234567");
    EXPECT_EQ (editor->getText(), "12345"); // no minus with a minimum of 0, at most 5 characters

    editor->selectAll();
    editor->insertTextAtCaret ("700");
    pressKey (*editor, juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_DOUBLE_EQ (box.getValue(), 700.0);
    EXPECT_FALSE (box.isEditing());

    box.startTextEditing();
    box.getEditor()->selectAll();
    box.getEditor()->insertTextAtCaret ("12");
    pressKey (*box.getEditor(), juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_DOUBLE_EQ (box.getValue(), 700.0);
    EXPECT_EQ (box.getEditor(), nullptr);
}

// A negative minimum allows the minus sign, and a step of 0.01 allows two decimals. The limit
// becomes 5 + 1 + 2 = 8 characters, and the commit snaps -3.14159 to -3.14.
TEST_F (NumberBoxMouse, NegativeFractionalRangeAllowsMinusAndDecimals)
{
    box.setRange (-10.0, 10.0, 0.01);
    box.setValue (-2.5);
    box.startTextEditing();
    auto* editor = box.getEditor();
    EXPECT_EQ (editor->getText(), "-2.50");

    editor->selectAll();
    editor->insertTextAtCaret ("-3.14159265");
    EXPECT_EQ (editor->getText(), "-3.14159"); // 5 + 1 + 2 characters
    pressKey (*editor, juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_NEAR (box.getValue(), -3.14, 1.0e-9);
}

// When disabled, neither a click nor a double-click opens the editor.
TEST_F (NumberBoxMouse, DisabledBoxIgnoresTheMouse)
{
    box.setEnabled (false);
    press (20.0f);
    box.mouseUp (eventFromPress (20.0f, 20.0f));
    box.mouseDoubleClick (eventFromPress (20.0f, 20.0f));
    EXPECT_FALSE (box.isEditing());
}

// The default shows "0 samples". With the suffix removed the text is the number alone, and the
// cases show smaller magnitudes getting more decimals, with zero written "0.0".
TEST (NumberBox, ValueTextDecimalsFollowTheMagnitude)
{
    NumberBox box ("Amount");
    EXPECT_EQ (box.getValueText(), "0 samples");

    box.setRange (-100.0, 100.0, 0.0001);
    auto style = box.getStyle();
    style.suffix = {};
    box.setStyle (style);

    const std::pair<double, const char*> cases[] = {
        {0.05, "0.050"}, {0.5, "0.50"}, {12.34, "12.3"}, {-0.002, "-0.0020"}, {0.0, "0.0"}};

    for (const auto& [value, text] : cases)
    {
        box.setValue (value);
        EXPECT_EQ (box.getValueText(), text);
    }
}

// The value and caption are both red, so the brightest pixel's alpha measures the text. The pixel
// callback returns false and is used only to track the maximum. Disabled, that maximum drops from
// 255 to about 0.4 × 255 = 102.
TEST (NumberBox, DisabledTextIsDrawnAtFortyPercentAlpha)
{
    NumberBox box ("Latency");
    auto style = makeNumberBoxStyle();
    style.valueFont = interFont (3, 20.0f);
    style.valueColour = juce::Colours::red;
    style.captionColour = juce::Colours::red;
    box.setStyle (style);
    box.setValue (888.0);
    box.setSize (120, 60);

    const auto maxAlpha = [&]
    {
        const auto image = render (box);
        int alpha = 0;
        countPixels (image,
                     [&] (juce::Colour c)
                     {
                         alpha = std::max (alpha, (int) c.getAlpha());
                         return false;
                     });
        return alpha;
    };

    EXPECT_EQ (maxAlpha(), 255);
    box.setEnabled (false);
    EXPECT_NEAR (maxAlpha(), 102, 1);
}
