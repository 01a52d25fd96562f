#pragma once

#include "ui_core/widgets/FloatingTextFieldWindow.h"
#include "ui_core/widgets/HostWindowWatch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ui_core
{
/** Keeps a text field typable in a plug-in's window whose host withholds the keyboard.

    Once the user has clicked into the field (or opened it with watch()), it follows where the server's
    keyboard focus goes. When the host's window takes the keys while the pointer is still at the field, at
    once or later, the field moves into a FloatingTextFieldWindow over its place; it comes back when the
    user leaves it there, or when the plug-in's window moves, hides or closes. A focus that goes to another
    program, or to the host's window after a click elsewhere, is the user's: the field does not take it
    back. A field in a top-level window of our own, or one that keeps its keys, stays where it is; it asks
    the server nothing while the keys stay where they are.

    The field keeps its own Return and Escape handling. Its owner learns through onUserLeft when the user
    has left it; the field's moves between its windows are not reported. */
class HostedTextField : private juce::MouseListener,
                        private juce::TextEditor::Listener,
                        private juce::AsyncUpdater
{
public:
    explicit HostedTextField (juce::TextEditor& field);
    ~HostedTextField() override;

    /** Starts following where the keys go, as after a click into the field. */
    void watch();

    /** The user left the field: a loss of focus that is the user's, or the field's window moved or hid
        while the field floated. It may delete this object. */
    std::function<void()> onUserLeft;

private:
    using Place = HostWindowWatch::Place;

    void mouseDown (const juce::MouseEvent&) override;
    void textEditorFocusLost (juce::TextEditor&) override;
    void handleAsyncUpdate() override;

    void followTheClick();
    void fieldLostFocus();
    void windowLostFocus();
    Place fieldWindow() const;
    bool pointerAtField();
    void hostTookTheKeys();
    void moveToFloatingWindow();
    void bringHome();
    void userLeft();

    juce::TextEditor& field;
    std::unique_ptr<HostWindowWatch> hostWatch;
    juce::Component::SafePointer<juce::Component> home;
    int homeIndex = -1;
    juce::Rectangle<int> homeBounds;
    juce::AffineTransform homeTransform;
    std::unique_ptr<FloatingTextFieldWindow> floating;
    int keysTakenBack = 0;

    JUCE_DECLARE_NON_COPYABLE (HostedTextField)
};
} // namespace ui_core
