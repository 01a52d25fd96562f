#include "ui_core/widgets/HostedTextField.h"

namespace ui_core
{
namespace
{
    // A host that takes the keys back from the floating field more often than this keeps them for itself.
    constexpr int mostKeysTakenBack = 3;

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
    if (floating != nullptr)
        return;

    if (hostWatch == nullptr)
    {
        hostWatch = HostWindowWatch::create (field);

        if (hostWatch == nullptr)
            return; // a window of our own keeps its keys

        hostWatch->onFocusLeft = [this] { windowLostFocus(); };
        hostWatch->onFocusArrived = [this] { triggerAsyncUpdate(); };
        hostWatch->onPlaceChanged = [this] { userLeft(); };
    }

    triggerAsyncUpdate(); // once the click has been handled, which may move the keys
}

void HostedTextField::mouseDown (const juce::MouseEvent&)
{
    watch();
}

void HostedTextField::handleAsyncUpdate()
{
    followTheClick();
}

void HostedTextField::followTheClick()
{
    if (hostWatch == nullptr || floating != nullptr || ! field.isShowing())
        return;

    const auto place = hostWatch->focusPlace();

    if (place == Place::pluginWindow && ! field.hasKeyboardFocus (false))
        field.grabKeyboardFocus(); // it asked for the keys before its window had them
    else if (place == Place::hostWindow && pointerAtField())
        moveToFloatingWindow();
}

void HostedTextField::textEditorFocusLost (juce::TextEditor&)
{
    fieldLostFocus();
}

void HostedTextField::fieldLostFocus()
{
    if (field.hasKeyboardFocus (false))
        return; // it came back before the loss was reported

    if (hostWatch == nullptr)
    {
        userLeft();
        return;
    }

    const auto place = hostWatch->focusPlace();

    if (place == fieldWindow())
    {
        if (floating != nullptr)
            field.grabKeyboardFocus(); // nothing else in its own window takes keys
        else
            userLeft(); // the user went to another part of the plug-in's window
    }
    else if (place == Place::hostWindow && pointerAtField())
    {
        hostTookTheKeys();
    }
    else
    {
        userLeft();
    }
}

void HostedTextField::windowLostFocus()
{
    const auto place = hostWatch->focusPlace();

    if (place == fieldWindow())
        return;

    if (place == Place::hostWindow && pointerAtField())
        hostTookTheKeys();
    else
        userLeft(); // another program, or the host's window after a click elsewhere
}

HostedTextField::Place HostedTextField::fieldWindow() const
{
    return floating != nullptr ? Place::floatingWindow : Place::pluginWindow;
}

bool HostedTextField::pointerAtField()
{
    // The user who leaves the field clicks elsewhere; a host that takes the keys leaves the pointer where
    // the click into the field put it.
    auto area = field.getScreenBounds();

    if (auto* parent = floating != nullptr ? home.getComponent() : field.getParentComponent())
        area = area.getUnion (parent->getScreenBounds());

    return hostWatch->pointerWithin (area);
}

void HostedTextField::hostTookTheKeys()
{
    if (floating == nullptr)
        moveToFloatingWindow();
    else if (++keysTakenBack <= mostKeysTakenBack)
        floating->takeKeys();
    else
        userLeft();
}

void HostedTextField::moveToFloatingWindow()
{
    auto* parent = field.getParentComponent();

    if (floating != nullptr || parent == nullptr)
        return;

    home = parent;
    homeIndex = parent->getIndexOfChildComponent (&field);
    homeBounds = field.getBounds();
    homeTransform = field.getTransform();

    const auto screenBounds = field.getScreenBounds();
    const auto scale = juce::Component::getApproximateScaleFactorForComponent (parent);
    auto backdrop = backdropOf (field);
    field.giveAwayKeyboardFocus(); // else its place, losing it, would ask the server for the keys
    parent->removeChildComponent (&field);
    keysTakenBack = 0;
    floating = std::make_unique<FloatingTextFieldWindow> (field, screenBounds, scale, std::move (backdrop));

    hostWatch->watchFocusOf (floating.get());
    hostWatch->watchPlace();

    // The keys may have gone before the floating window's focus was followed.
    if (hostWatch->focusPlace() != Place::floatingWindow)
        windowLostFocus();
}

void HostedTextField::bringHome()
{
    if (floating == nullptr)
        return;

    if (hostWatch != nullptr)
        hostWatch->watchFocusOf (nullptr);

    floating.reset();
    field.setTransform (homeTransform);

    if (home != nullptr)
    {
        home->addChildComponent (field, homeIndex);
        field.setBounds (homeBounds);
        field.setVisible (true);
    }
}

void HostedTextField::userLeft()
{
    bringHome();
    hostWatch.reset();
    cancelPendingUpdate();

    if (auto callback = onUserLeft) // it may delete this object
        callback();
}
} // namespace ui_core
