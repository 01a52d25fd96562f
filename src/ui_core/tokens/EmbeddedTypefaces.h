#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
/** The typeface files embedded in the plug-in. */
enum class EmbeddedFace
{
    interRegular,
    interMedium,
    interSemiBold,
    interBold,
    nunitoRegular,
    nunitoMedium,
    nunitoSemiBold,
    nunitoBold,
    spaceMonoRegular,
    spaceMonoBold
};

/** The typeface of an embedded face, created from its data on the first request and shared by every
    later one while JUCE is running. Message thread only.
*/
juce::Typeface::Ptr embeddedTypeface (EmbeddedFace face);
} // namespace ui_core
