#pragma once

#include "EditorHarness.h"

/** What the X server shows of the editor's parts, for tests that change the window's state as a user does
    and then judge the screen. Each check waits until the screen shows the state and is false if it still
    does not after screen_pixels::waitUntilShown's time limit, which only a broken program reaches. */
namespace editor_screen
{
/** The value of a value display or combo box drawn at full strength (enabled) or at about 40 % (disabled). */
bool showsEnabledLook (editor_test::EditorHarness& harness, const char* partID, bool enabled);

/** The display's control panel over most of its place above the display, or none of it. */
bool showsPanel (editor_test::EditorHarness& harness, const char* displayID, bool shown);

/** The value of a value display or combo box drawn in one colour and nowhere in another. */
bool showsValueIn (editor_test::EditorHarness& harness, const char* partID, juce::Colour colour,
                   juce::Colour notColour);

/** The area of the window (in its coordinates) filled with the colour over much of it (a third), or hardly
    at all: for menus and cards of one fill colour, with their texts and highlights on it. */
bool showsFill (juce::Component& window, juce::Rectangle<int> area, juce::Colour fill, int tolerance,
                bool shown);
} // namespace editor_screen
