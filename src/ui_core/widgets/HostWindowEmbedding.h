#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
/** Whether the component is shown in a window that another program's window holds, as a plug-in's window
    sits in its host's; false for a top-level window of our own and for a component not on screen. */
bool isInsideHostWindow (const juce::Component& component);
} // namespace ui_core
