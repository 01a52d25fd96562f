/*
 * Tests for InlineComboBox, its popup look-and-feel and InlineComboBoxAttachment. The fixture
 * hosts a three-item box in a test window and records every id passed to onChange. Menus are
 * opened with a click and driven with the keyboard through the modal component. The dispatch loop
 * is then settled so the asynchronous menu result arrives. The attachment fixture builds on this
 * fixture: it adds a parameter host with two choice parameters and one float, then checks both
 * directions of sync and what happens when the attachment is destroyed.
 */
#include "ParameterHost.h"
#include "UserInput.h"

#include "ui_core/widgets/ComboBoxPopupLookAndFeel.h"
#include "ui_core/tokens/DesignTokens.h"
#include "ui_core/widgets/InlineComboBox.h"
#include "ui_panels/InlineComboBoxAttachment.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** The popup menu that is currently open, if any. */
juce::Component* openMenu()
{
    // The open popup menu is taken to be the currently modal component. Null means no menu is
    // showing.
    return juce::Component::getCurrentlyModalComponent();
}

/** Chooses the n-th item (1-based) of the open menu with the keyboard, as a user can. */
void chooseMenuItem (int position)
{
    // ASSERT_NE in a void helper returns from the helper only, so the calling test continues and
    // fails on its own checks.
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);

    // Pressing down `position` times and then return picks the item at that 1-based position. For
    // example, position 3 presses down three times and chooses "Third".
    for (int i = 0; i < position; ++i)
        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));

    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The choice is delivered after the menu closes, so the loop must run before the box's state
    // is checked.
    user_input::settle (50);
}

class ComboBoxInWindow : public testing::Test
{
protected:
    ComboBoxInWindow()
    {
        box.addItem ("Mean", 1);
        box.addItem ("ODR", 2);
        box.addItem ("Third", 3);
        box.setStyle (ui_core::makeComboStyle());
        // Records every reported id, so a test can tell no report from a repeated one.
        box.onChange = [this] (int id) { changes.push_back (id); };
    }

    ~ComboBoxInWindow() override
    {
        // Closes any menu still open, so no modal menu outlives this box and window or leaks into
        // the next test.
        juce::PopupMenu::dismissAllActiveMenus();
        user_input::settle (30);
    }

    ui_core::InlineComboBox box{"Algo"};
    std::vector<int> changes;
    // Declared last, so it is destroyed first and stops hosting the box before the box itself is
    // destroyed.
    user_input::TestWindow window{box};
};

TEST_F (ComboBoxInWindow, ClickOpensMenuAndChoiceReportsTheId)
{
    user_input::clickCentre (box);
    ASSERT_NE (openMenu(), nullptr);
    // The menu must be at least as wide as the box.
    EXPECT_GE (openMenu()->getWidth(), box.getWidth());

    chooseMenuItem (3);
    EXPECT_EQ (box.getSelectedId(), 3);
    EXPECT_EQ (changes, std::vector<int>{3});
    EXPECT_EQ (openMenu(), nullptr);
}

TEST_F (ComboBoxInWindow, ChoosingTheSelectedItemStillCallsOnChange)
{
    box.setSelectedId (2);
    // Only a user's choice is reported; setting the id from code is not.
    EXPECT_TRUE (changes.empty()); // setting the id from code does not report it

    user_input::clickCentre (box);
    chooseMenuItem (2);

    EXPECT_EQ (box.getSelectedId(), 2);
    EXPECT_EQ (changes, std::vector<int>{2});
}

TEST_F (ComboBoxInWindow, DismissedMenuChangesNothing)
{
    box.setSelectedId (1);
    user_input::clickCentre (box);
    ASSERT_NE (openMenu(), nullptr);
    openMenu()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    user_input::settle (50);

    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_TRUE (changes.empty());
}

TEST_F (ComboBoxInWindow, DisabledBoxOpensNoMenu)
{
    box.setEnabled (false);
    // A hand-built mouse-down at the origin, sent straight to the disabled box so the test does
    // not depend on hit-testing.
    box.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f,
                                     0.0f, 0.0f, 0.0f, &box, &box, juce::Time::getCurrentTime(), {},
                                     juce::Time::getCurrentTime(), 1, false));
    user_input::settle (30);
    EXPECT_EQ (openMenu(), nullptr);
}

TEST_F (ComboBoxInWindow, BoxDestroyedWithOpenMenuClosesIt)
{
    auto other = std::make_unique<ui_core::InlineComboBox> ("Size");
    other->addItem ("16k", 1);
    other->setSize (80, 40);
    // The second box is a child of the fixture box, so it is shown on screen while its own menu is
    // open.
    box.addAndMakeVisible (*other);
    user_input::clickCentre (*other);
    ASSERT_NE (openMenu(), nullptr);

    // Destroying the box while its menu is open must close that menu.
    other.reset();
    user_input::settle (50);
    EXPECT_EQ (openMenu(), nullptr);
}

/** The brightest pixel alpha of the image, a simple measure of how strongly text is drawn. */
int maxAlpha (const juce::Image& image)
{
    // Starts at 0, so an image with nothing drawn returns 0.
    int result = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            result = juce::jmax (result, (int) image.getPixelAt (x, y).getAlpha());
    return result;
}

TEST (InlineComboBox, DisabledBoxDrawsTextAtFortyPercentAlpha)
{
    ui_core::InlineComboBox box ("Mode");
    box.addItem ("XY", 1);
    box.setSelectedId (1);
    auto style = ui_core::makeComboStyle();
    // Caption and value are drawn in opaque white, so the strongest pixel shows the text alpha
    // directly.
    style.captionColour = style.valueColour = juce::Colours::white;
    box.setStyle (style);

    const int enabledAlpha = maxAlpha (user_input::render (box));
    box.setEnabled (false);
    const int disabledAlpha = maxAlpha (user_input::render (box));

    EXPECT_EQ (enabledAlpha, 255);
    // Forty percent of 255 is 102. The tolerance of 2 allows for antialiasing.
    EXPECT_NEAR (disabledAlpha, 102, 2);
}

TEST (InlineComboBox, UnknownSelectedIdShowsNoValue)
{
    // The caption is empty here, so any drawn pixel can only come from the value text.
    ui_core::InlineComboBox box ({});
    box.addItem ("XY", 1);
    auto style = ui_core::makeComboStyle();
    style.valueColour = juce::Colours::white;
    box.setStyle (style);

    // Id 7 is not among the items, so nothing is drawn and the largest alpha stays 0.
    box.setSelectedId (7);
    EXPECT_EQ (maxAlpha (user_input::render (box)), 0);
    box.setSelectedId (1);
    EXPECT_GT (maxAlpha (user_input::render (box)), 0);
}

TEST (ComboBoxPopupLookAndFeel, MenuColoursFollowAcceptedStylesOnly)
{
    ui_core::ComboBoxPopupLookAndFeel lookAndFeel;
    const auto style = ui_core::makeMenuStyle();
    lookAndFeel.setStyle (style);

    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::backgroundColourId), style.backgroundColour);
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::textColourId), style.textColour);
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId),
               style.highlightedBackgroundColour);
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedTextColourId),
               style.highlightedTextColour);
    EXPECT_EQ (lookAndFeel.getPopupMenuFont(), style.font);

    // An equal style is ignored: a colour changed since stays; a different style sets them again.
    lookAndFeel.setColour (juce::PopupMenu::textColourId, juce::Colours::red);
    lookAndFeel.setStyle (style);
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::textColourId), juce::Colours::red);

    auto changed = style;
    // Changing only cornerRadius makes the styles unequal, so all colours are set again and the
    // hand-set red is replaced.
    changed.cornerRadius += 1.0f;
    lookAndFeel.setStyle (changed);
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::textColourId), style.textColour);
}

//==============================================================================
/** Two choice parameters, one with a single choice, and a float parameter, which the attachment leaves alone.
 */
juce::AudioProcessorValueTreeState::ParameterLayout choiceLayout()
{
    // The "mode" parameter has three choices with index 0 as the default. The "single" parameter
    // has only one choice. The "gain" parameter is a float from 0 to 1 that starts at 0.5.
    return {
        std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{"mode", 1}, "Mode",
                                                      juce::StringArray{"A", "B", "C"}, 0),
        std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{"single", 1}, "Single",
                                                      juce::StringArray{"Only"}, 0),
        std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{"gain", 1}, "Gain", 0.0f, 1.0f, 0.5f)};
}

class ComboAttachment : public ComboBoxInWindow
{
protected:
    // Clears the fixture's recorder so the tests can see whether an attachment installs or removes
    // onChange.
    ComboAttachment() { box.onChange = nullptr; }

    // Returns the parameter's normalised value, from 0 to 1.
    float normalised (const char* id) { return processor.state.getParameter (id)->getValue(); }

    ParameterHost processor{choiceLayout()};
};

TEST_F (ComboAttachment, ConstructionShowsTheCurrentChoice)
{
    // Normalised 1.0 selects the last choice, at index 2. Item ids are indices plus one, so the
    // box must show id 3.
    processor.state.getParameter ("mode")->setValueNotifyingHost (1.0f);
    ui_panels::InlineComboBoxAttachment attachment (processor.state, "mode", box);
    EXPECT_EQ (box.getSelectedId(), 3);
}

TEST_F (ComboAttachment, ChosenItemSetsTheParameter)
{
    ui_panels::InlineComboBoxAttachment attachment (processor.state, "mode", box);
    ASSERT_EQ (box.getSelectedId(), 1);

    user_input::clickCentre (box);
    chooseMenuItem (3);
    // Choosing id 3 sets index 2 of 3, which is normalised 2 / 2 = 1.0. Choosing id 2 below sets
    // index 1, which is normalised 0.5.
    EXPECT_FLOAT_EQ (normalised ("mode"), 1.0f);

    user_input::clickCentre (box);
    chooseMenuItem (2);
    EXPECT_FLOAT_EQ (normalised ("mode"), 0.5f);
}

TEST_F (ComboAttachment, ParameterChangesSelectWithoutReporting)
{
    ui_panels::InlineComboBoxAttachment attachment (processor.state, "mode", box);
    int reports = 0;
    const auto attachedOnChange = box.onChange;
    // Wraps the attachment's own callback so every report is counted and the wrapped callback
    // still runs.
    box.onChange = [&] (int id)
    {
        ++reports;
        attachedOnChange (id);
    };

    struct Case
    {
        float value;
        int id;
    };

    // Each case traces a normalised value to an index and then to an id. For example, 0.2 x 2 =
    // 0.4 is nearest index 0, so id 1. And 0.3 x 2 = 0.6 is nearest index 1, so id 2.
    for (const auto& c : {Case{0.5f, 2}, Case{1.0f, 3}, Case{0.2f, 1}, Case{0.3f, 2}})
    {
        processor.state.getParameter ("mode")->setValueNotifyingHost (c.value);
        user_input::settle (10);
        EXPECT_EQ (box.getSelectedId(), c.id) << "normalised value " << c.value;
    }

    // Selections driven by the parameter must never call onChange.
    EXPECT_EQ (reports, 0);
}

TEST_F (ComboAttachment, SingleChoiceMapsToTheFirstId)
{
    // With one choice, the only index is 0, so the box shows id 1.
    ui_panels::InlineComboBoxAttachment attachment (processor.state, "single", box);
    EXPECT_EQ (box.getSelectedId(), 1);
}

TEST_F (ComboAttachment, NonChoiceOrMissingParameterIsLeftAlone)
{
    // A float parameter and an unknown id must leave both the selection and onChange untouched.
    for (const char* id : {"gain", "missing"})
    {
        box.setSelectedId (2);
        ui_panels::InlineComboBoxAttachment attachment (processor.state, id, box);
        EXPECT_EQ (box.getSelectedId(), 2) << id;
        EXPECT_EQ (box.onChange, nullptr) << id;
    }

    // This runs after the attachments in the loop are gone. It also shows that changing the float
    // parameter never changes the box.
    processor.state.getParameter ("gain")->setValueNotifyingHost (0.9f);
    EXPECT_EQ (box.getSelectedId(), 2);
}

TEST_F (ComboAttachment, DestroyedAttachmentStopsListening)
{
    {
        ui_panels::InlineComboBoxAttachment attachment (processor.state, "mode", box);
    }
    // When an attachment is destroyed it must clear the onChange it installed.
    EXPECT_EQ (box.onChange, nullptr);

    processor.state.getParameter ("mode")->setValueNotifyingHost (1.0f);
    user_input::settle (10);
    // The box keeps id 1 after the parameter moves, which shows the destroyed attachment no longer
    // follows the parameter.
    EXPECT_EQ (box.getSelectedId(), 1);
}
} // namespace
