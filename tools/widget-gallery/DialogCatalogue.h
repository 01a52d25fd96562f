#pragma once

#include "GallerySheet.h"

namespace gallery
{
/** Adds one section to the sheet: the plug-in window's dialogs and its logo menu, styled from the tokens
    of the current theme. */
void addDialogSection (GallerySheet& sheet, const juce::String& title);
} // namespace gallery
