#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui_core
{
/** Calls back on every vertical blank of the component's display, as juce::VBlankAttachment does, also where
    the system reports none.

    JUCE 7's Windows windows wait for vertical blanks through DXGI, and show what was repainted only then.
    Wine's DXGI reports none (WaitForVBlank is not implemented), so without help such a window would call
    back never and show no repaint after its first paint. Until the first blank arrives, a 60 Hz timer
    stands in for them: it calls back and has the component's window show its repaints. The first real
    blank stops it for good. Message thread only.
*/
class FrameCallback : private juce::Timer
{
public:
    FrameCallback (juce::Component& component, std::function<void()> onFrame);
    ~FrameCallback() override;

private:
    void timerCallback() override;

    juce::Component& component;
    std::function<void()> onFrame;
    juce::VBlankAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (FrameCallback)
};
} // namespace ui_core
