#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
/** A small borderless top-level window that holds a text field exactly over its place in a plug-in's
    window, for hosts that keep the keyboard away from the plug-in's own window: a top-level window of its
    own gets the keys. It shows what lay beneath the field, draws the field at the size it has in its
    place (the host's content scale included) and asks for the keyboard focus. The field leaves it when it
    is deleted or taken out. */
class FloatingTextFieldWindow : public juce::Component
{
public:
    /** Takes the field into a window over screenBounds, drawn `scale` times its own size. */
    FloatingTextFieldWindow (juce::TextEditor& field, juce::Rectangle<int> screenBounds, float scale,
                             juce::Image backdrop);
    ~FloatingTextFieldWindow() override;

    /** Asks for the keyboard focus again, after another window took it. */
    void takeKeys();

    void paint (juce::Graphics& g) override;

private:
    juce::Component::SafePointer<juce::TextEditor> field;
    const juce::Image backdrop;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatingTextFieldWindow)
};
} // namespace ui_core
