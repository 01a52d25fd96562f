/*
 * Tests for the ui_core TextEditor's key callbacks and its style. A parameterised suite sends one
 * key per case to a focused editor in a test window. It counts calls to onReturn and onEscape, so
 * that modified keys and letters can be shown to reach neither callback. Further tests check that,
 * with no callbacks set, the base editor's handling is kept. They also check that setStyle applies
 * colours with their alphas, and reaches nested scroll bars. An equal style passed again must
 * change nothing.
 */
#include "UserInput.h"

#include "ui_core/widgets/TextEditor.h"

#include <gtest/gtest.h>

namespace
{
// Each case names a key and the exact number of calls each callback must see. The name also
// becomes the test's suffix.
struct KeyCase
{
    const char* name;
    juce::KeyPress key;
    int expectedReturns;
    int expectedEscapes;
};

class TextEditorKeys : public testing::TestWithParam<KeyCase>
{
};

TEST_P (TextEditorKeys, OnlyPlainReturnAndEscapeReachTheCallbacks)
{
    ui_core::TextEditor editor ("artistNameEditor");
    editor.setSize (200, 28);
    user_input::TestWindow window (editor);
    // Focus is taken so the editor handles keys as it would on screen.
    editor.grabKeyboardFocus();

    int returns = 0, escapes = 0;
    editor.onReturn = [&] { ++returns; };
    editor.onEscape = [&] { ++escapes; };

    const auto& c = GetParam();
    const bool consumed = editor.keyPressed (c.key);

    EXPECT_EQ (returns, c.expectedReturns);
    EXPECT_EQ (escapes, c.expectedEscapes);

    // The key must count as consumed only when a callback fired. For the other keys, whatever the
    // base editor returns is accepted.
    if (c.expectedReturns + c.expectedEscapes > 0)
    {
        EXPECT_TRUE (consumed);
    }
}

const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier), ctrl (juce::ModifierKeys::ctrlModifier),
    alt (juce::ModifierKeys::altModifier);

// The lambda turns each case's name into the test name, such as
// Keys/TextEditorKeys.Return/CtrlReturn.
INSTANTIATE_TEST_SUITE_P (
    Keys, TextEditorKeys,
    testing::Values (KeyCase{"Return", juce::KeyPress (juce::KeyPress::returnKey), 1, 0},
                     KeyCase{"Escape", juce::KeyPress (juce::KeyPress::escapeKey), 0, 1},
                     KeyCase{"CtrlReturn", juce::KeyPress (juce::KeyPress::returnKey, ctrl, 0), 0, 0},
                     KeyCase{"ShiftReturn", juce::KeyPress (juce::KeyPress::returnKey, shift, 0), 0, 0},
                     KeyCase{"AltReturn", juce::KeyPress (juce::KeyPress::returnKey, alt, 0), 0, 0},
                     KeyCase{"ShiftEscape", juce::KeyPress (juce::KeyPress::escapeKey, shift, 0), 0, 0},
                     KeyCase{"CtrlEscape", juce::KeyPress (juce::KeyPress::escapeKey, ctrl, 0), 0, 0},
                     KeyCase{"Letter", juce::KeyPress ('a', {}, 'a'), 0, 0}),
    [] (const testing::TestParamInfo<KeyCase>& param) { return std::string (param.param.name); });

TEST (TextEditor, KeysWithoutCallbacksKeepTheBaseBehaviour)
{
    ui_core::TextEditor editor;
    editor.setSize (200, 28);
    user_input::TestWindow window (editor);
    editor.grabKeyboardFocus();

    editor.keyPressed (juce::KeyPress ('x', {}, 'x'));
    // With no onReturn set, return goes to the base editor, and the text must still be exactly "x"
    // afterwards.
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (editor.getText(), "x");
}

TEST (TextEditor, StyleAppliesColoursWithTheirAlphas)
{
    ui_core::TextEditor editor;
    auto style = ui_core::makeTextEditorStyle();
    editor.setStyle (style);

    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId),
               style.backgroundColour.withAlpha (style.backgroundAlpha));
    EXPECT_EQ (editor.findColour (juce::TextEditor::focusedOutlineColourId),
               style.focusedOutlineColour.withAlpha (style.focusedOutlineAlpha));
    EXPECT_EQ (editor.findColour (juce::TextEditor::highlightColourId),
               style.highlightColour.withAlpha (style.highlightAlpha));
    // The caret takes caretColour as given, while the background, focused outline and highlight
    // each carry their own alpha.
    EXPECT_EQ (editor.findColour (juce::CaretComponent::caretColourId), style.caretColour);
    EXPECT_EQ (editor.getFont(), style.font);

    style.multiLine = true;
    style.readOnly = true;
    editor.setStyle (style);
    EXPECT_TRUE (editor.isMultiLine());
    EXPECT_TRUE (editor.isReadOnly());

    // The viewport's scroll bars are children of the editor; each gets the thumb colour.
    bool sawScrollBar = false;
    // Walks the child tree depth-first, because the scroll bars sit inside the editor's viewport
    // and are not direct children. sawScrollBar makes an empty search fail.
    std::function<void (juce::Component&)> check = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* bar = dynamic_cast<juce::ScrollBar*> (child))
            {
                sawScrollBar = true;
                EXPECT_EQ (bar->findColour (juce::ScrollBar::thumbColourId), style.scrollbarThumbColour);
            }
            check (*child);
        }
    };
    check (editor);
    EXPECT_TRUE (sawScrollBar);
}

TEST (TextEditor, EqualStyleIsIgnored)
{
    ui_core::TextEditor editor;
    const auto style = ui_core::makeTextEditorStyle();
    editor.setStyle (style);

    // A colour set from outside survives a repeated equal style, but not a changed one.
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::red);
    editor.setStyle (style);
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), juce::Colours::red);

    auto changed = style;
    // Changing only backgroundAlpha makes the styles unequal, so the background is rebuilt as the
    // style's colour at alpha 0.5.
    changed.backgroundAlpha = 0.5f;
    editor.setStyle (changed);
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId),
               style.backgroundColour.withAlpha (0.5f));
}
} // namespace
