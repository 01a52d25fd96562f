#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** What a user sees: the pixels the X server shows for a component's window, read with XGetImage on a
    connection of the test's own. Only what was painted and delivered to the server counts, so a missing
    repaint shows as stale pixels. Windows of other programs on the display may cover the area, so test
    programs that read the screen run alone (SERIAL). */
namespace screen_pixels
{
/** The area (in the component's coordinates) as the server shows it, or a null image when the component
    is not on the desktop or the area lies outside its window. */
juce::Image grab (juce::Component& component, juce::Rectangle<int> area);

/** The whole component as the server shows it. */
juce::Image grab (juce::Component& component);

/** Runs the message loop until what the server shows for the area satisfies the condition; false if it
    still does not after the time limit, which only a broken program reaches. */
bool waitUntilShown (juce::Component& component, juce::Rectangle<int> area,
                     const std::function<bool (const juce::Image&)>& condition, int timeoutMs = 10000);

/** The mean colour of an image, and the largest difference of one channel between two images of the same
    size (255 for images of different sizes). */
juce::Colour meanColour (const juce::Image& image);
int largestChannelDifference (const juce::Image& a, const juce::Image& b);
} // namespace screen_pixels
