#include "MessageLoop.h"
#include "ScreenPixels.h"
#include "UserInput.h"
#include "XInput.h"

#include <gtest/gtest.h>

namespace
{
// A block of one colour that counts its clicks; its colour changes only on screen when it is repainted.
struct ColourBlock final : juce::Component
{
    juce::Colour colour = juce::Colours::red;
    int clicks = 0, paints = 0;

    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (colour);
    }
    void mouseUp (const juce::MouseEvent&) override { ++clicks; }
};

bool showsOnly (juce::Colour expected, const juce::Image& image)
{
    return screen_pixels::meanColour (image) == expected;
}
} // namespace

// The grab reads the server, not the component: a change that was never repainted stays unseen.
TEST (ScreenPixels, ShowWhatWasDrawnNotWhatTheComponentHolds)
{
    ColourBlock block;
    block.setSize (60, 40);
    user_input::TestWindow window (block);

    const auto area = block.getLocalBounds();
    ASSERT_TRUE (screen_pixels::waitUntilShown (
        block, area, [] (const auto& image) { return showsOnly (juce::Colours::red, image); }));

    // The server asks for repaints of its own (exposure) while the window settles; the check is only
    // meaningful over a moment without any paint.
    for (int paintsBefore = -1; paintsBefore != block.paints;)
    {
        paintsBefore = block.paints;
        block.colour = block.colour == juce::Colours::red ? juce::Colours::green : juce::Colours::red;
        user_input::settle (200);
    }

    const auto painted = block.colour == juce::Colours::red ? juce::Colours::green : juce::Colours::red;
    block.colour = juce::Colours::blue;
    EXPECT_TRUE (showsOnly (painted, screen_pixels::grab (block)));

    block.repaint();
    EXPECT_TRUE (screen_pixels::waitUntilShown (
        block, area, [] (const auto& image) { return showsOnly (juce::Colours::blue, image); }));
    EXPECT_FALSE (screen_pixels::grab (block, {200, 200, 10, 10}).isValid());
}

TEST (XInput, ClicksAndTypingArriveThroughTheServer)
{
    ASSERT_TRUE (x_input::available());

    juce::Component content;
    ColourBlock block;
    juce::TextEditor editor;
    content.setSize (300, 100);
    block.setBounds (0, 0, 100, 100);
    editor.setBounds (120, 30, 160, 30);
    content.addAndMakeVisible (block);
    content.addAndMakeVisible (editor);
    user_input::TestWindow window (content);

    x_input::clickCentre (block);
    EXPECT_TRUE (pumpUntil ([&] { return block.clicks == 1; }));

    x_input::clickCentre (editor);
    x_input::type ("Test Artist 1.5");
    EXPECT_TRUE (pumpUntil ([&] { return editor.getText() == "Test Artist 1.5"; })) << editor.getText();
}
