#pragma once

#include <juce_core/juce_core.h>

/** The texts a server sends about a release come from outside and are shown in the window, where every
    character is laid out and drawn. These keep them to what a release note needs. */
namespace release_texts
{
inline constexpr int maxVersionLength = 32;
inline constexpr int maxChangeLength = 160;

/** Whether a text reads as a release version: 1 to maxVersionLength characters, each an ASCII letter,
    a digit or one of ". + -". */
bool isVersionText (const juce::String& text);

/** A change as one line of the list: its first line, trimmed, and when longer than maxChangeLength cut
    there and ended with an ellipsis. Empty when nothing but white space is left. */
juce::String changeLine (const juce::String& change);
} // namespace release_texts
