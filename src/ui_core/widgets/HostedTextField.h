#pragma once

#include "ui_core/widgets/FloatingTextFieldWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ui_core
{
/** Keeps a text field typable in a plug-in window whose host withholds the keyboard.

    Once the user has clicked into the field (or opened it with watch()), it checks for half a second
    whether the X server's keyboard focus reaches the window; in a host window that keeps it, the field
    moves into a FloatingTextFieldWindow over its place and comes back once it has lost the focus there.
    Until a key arrives it goes on checking while the field has the focus, as a host may take the
    keyboard back before the window has heard that it got it; and a field that asked for the focus
    while the host held the keys asks again once its window has them. A field in a top-level window of our
    own, or one that gets its keys, stays where it is.

    The field keeps its own Return, Escape and focus loss handling. An owner that ends the edit when the
    field loses the focus asks ignoresFocusLoss() first: moving the field is a loss of focus too. */
class HostedTextField : private juce::Timer, private juce::MouseListener, private juce::TextEditor::Listener
{
public:
    explicit HostedTextField (juce::TextEditor& field);
    ~HostedTextField() override;

    /** Starts checking whether the keys reach the field, as after a click into it. */
    void watch();

    /** True when the field's loss of focus is not the user's: the host took the keyboard (the field then
        moves into its own window), the field is moving, or its window is still asking for the focus. */
    bool ignoresFocusLoss();

private:
    void timerCallback() override;
    void mouseDown (const juce::MouseEvent&) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

    bool inClickWindow() const;
    bool keysMissTheWindow() const;
    bool hostWithholdsKeys() const;
    bool keysWentAstray();
    void moveToFloatingWindow();
    void bringHome();

    juce::TextEditor& field;
    juce::Component::SafePointer<juce::Component> home;
    int homeIndex = -1;
    juce::Rectangle<int> homeBounds;
    std::unique_ptr<FloatingTextFieldWindow> floating;
    int staleChecks = 0, checksSinceWatch = 0;
    bool focusArrived = false;

    JUCE_DECLARE_NON_COPYABLE (HostedTextField)
};
} // namespace ui_core
