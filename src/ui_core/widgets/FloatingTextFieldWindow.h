#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
/** A small borderless top-level window that holds a text field exactly over its place in a plug-in window,
    for hosts that keep the keyboard away from the plug-in's own window: a top-level window of its own
    gets the keys. It shows what lay beneath the field, asks for the keyboard focus and asks again every
    20 ms for up to 3 seconds, as a host may take the focus back once; a key reaching the field ends
    the asking. The field leaves it when it is deleted or taken out. */
class FloatingTextFieldWindow : public juce::Component,
                                private juce::Timer,
                                private juce::TextEditor::Listener
{
public:
    FloatingTextFieldWindow (juce::TextEditor& field, juce::Rectangle<int> screenBounds,
                             juce::Image backdrop);
    ~FloatingTextFieldWindow() override;

    /** True while the window still asks for the keyboard focus; losses of focus are not the user's then. */
    bool isAskingForFocus() const noexcept { return asking; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void stopAsking();

    juce::Component::SafePointer<juce::TextEditor> field;
    const juce::Image backdrop;
    const juce::uint32 askingSince = juce::Time::getMillisecondCounter();
    bool asking = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatingTextFieldWindow)
};
} // namespace ui_core
