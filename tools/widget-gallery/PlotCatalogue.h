#pragma once

#include "GallerySheet.h"

namespace gallery
{
/** Adds the plot to the sheet: the transfer plot of a 100 Hz sine through a tanh device as a line and as
    dots, with and without glow, at the three grid strengths, the frozen curve of a real fit, and the time
    scope of both signals, each painted for enough frames that the glow's afterglow has built up. */
void addPlotSection (GallerySheet& sheet, const juce::String& title);
} // namespace gallery
