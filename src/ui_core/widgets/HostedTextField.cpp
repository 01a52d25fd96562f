#include "ui_core/widgets/HostedTextField.h"

#include "ui_core/widgets/HostWindowEmbedding.h"

namespace ui_core
{
namespace
{
    constexpr int checkInterval = 20, checks = 25; // milliseconds; half a second after the click

    // Later, a field that still believes it has the keyboard while the server's focus has stayed elsewhere
    // for this many checks was left without keys: the plug-in's window never heard that the host took them.
    constexpr int staleChecksToFloat = 8;

    // How long a watched field that never got the focus goes on asking for it once its window has the keys.
    constexpr int checksWaitingForFocus = 150;

    // What lies beneath the field in its window, without the field's own drawing.
    juce::Image backdropOf (juce::TextEditor& field)
    {
        auto* window = field.getTopLevelComponent();
        const auto area = window->getLocalArea (field.getParentComponent(), field.getBounds());
        const auto alpha = field.getAlpha();
        field.setAlpha (0.0f);
        auto image = window->createComponentSnapshot (
            area, true, juce::Component::getApproximateScaleFactorForComponent (&field));
        field.setAlpha (alpha);
        return image;
    }
} // namespace

HostedTextField::HostedTextField (juce::TextEditor& fieldToWatch)
    : field (fieldToWatch)
{
    field.addMouseListener (this, true);
    field.addListener (this);
}

HostedTextField::~HostedTextField()
{
    field.removeMouseListener (this);
    field.removeListener (this);
    bringHome();
}

void HostedTextField::watch()
{
    staleChecks = 0;
    checksSinceWatch = 0;
    focusArrived = false;
    startTimer (checkInterval);
}

void HostedTextField::mouseDown (const juce::MouseEvent&)
{
    if (floating != nullptr)
        return;

    // A field that already had JUCE's focus does not ask the server again, though the host's window
    // may have taken the keys since (as a window manager focusing the host's window does).
    if (auto* peer = field.getPeer(); peer != nullptr && keysMissTheWindow())
        peer->grabFocus();

    watch();
}

void HostedTextField::textEditorTextChanged (juce::TextEditor&)
{
    staleChecks = 0; // keys arrive
    stopTimer();
}

bool HostedTextField::inClickWindow() const
{
    return isTimerRunning() && checksSinceWatch < checks;
}

bool HostedTextField::keysMissTheWindow() const
{
    return field.isShowing() && ! holdsKeyboardFocus (field) && isInsideHostWindow (field);
}

bool HostedTextField::hostWithholdsKeys() const
{
    return inClickWindow() && keysMissTheWindow();
}

void HostedTextField::timerCallback()
{
    focusArrived = focusArrived || field.hasKeyboardFocus (false);

    if (hostWithholdsKeys() || (! inClickWindow() && keysWentAstray()))
        moveToFloatingWindow();
    else if (! focusArrived && field.isShowing() && holdsKeyboardFocus (field))
        field.grabKeyboardFocus(); // the window got the keys only after the field had asked for them

    ++checksSinceWatch;
    const auto waitingForFocus = ! focusArrived && checksSinceWatch < checksWaitingForFocus;

    if (floating != nullptr || (! inClickWindow() && ! waitingForFocus && ! field.hasKeyboardFocus (false)))
    {
        staleChecks = 0;
        stopTimer();
    }
}

bool HostedTextField::keysWentAstray()
{
    // A window takes the keyboard from a host's window only after its own focus event has come, and the host
    // may take it back before that event is read: the field then keeps the focus that the window never had.
    const auto astray = field.hasKeyboardFocus (false) && keysMissTheWindow();
    staleChecks = astray ? staleChecks + 1 : 0;
    return staleChecks >= staleChecksToFloat;
}

bool HostedTextField::ignoresFocusLoss()
{
    if (field.hasKeyboardFocus (false))
        return true; // the focus came back before the loss was reported

    if (floating != nullptr)
        return floating->isAskingForFocus();

    if (! hostWithholdsKeys())
        return false;

    moveToFloatingWindow();
    return true;
}

void HostedTextField::textEditorFocusLost (juce::TextEditor&)
{
    if (floating != nullptr && ! ignoresFocusLoss())
        bringHome();
}

void HostedTextField::moveToFloatingWindow()
{
    auto* parent = field.getParentComponent();

    if (floating != nullptr || parent == nullptr)
        return;

    home = parent;
    homeIndex = parent->getIndexOfChildComponent (&field);
    homeBounds = field.getBounds();

    const auto screenBounds = field.getScreenBounds();
    auto backdrop = backdropOf (field);
    parent->removeChildComponent (&field);
    floating = std::make_unique<FloatingTextFieldWindow> (field, screenBounds, std::move (backdrop));
}

void HostedTextField::bringHome()
{
    if (floating == nullptr)
        return;

    floating.reset();

    if (home != nullptr)
    {
        home->addChildComponent (field, homeIndex);
        field.setBounds (homeBounds);
        field.setVisible (true);
    }
}
} // namespace ui_core
