#pragma once

#include "GallerySheet.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace gallery
{
/** Adds one section to the sheet: every widget of the toolkit in each of its states, styled from the
    tokens of the current theme. The displays follow the parameters of the given state. */
void addWidgetSection (GallerySheet& sheet, const juce::String& title,
                       juce::AudioProcessorValueTreeState& state);
} // namespace gallery
