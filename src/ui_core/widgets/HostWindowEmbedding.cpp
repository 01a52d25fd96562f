// JUCE declares its X11 window system only for code that asks for it before the module header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui_core/widgets/HostWindowEmbedding.h"

namespace ui_core
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
    // A window manager marks each top-level window it manages with WM_STATE; it frames such windows,
    // so their parent is not the root either.
    bool isManagedTopLevel (::Display* display, ::Window window)
    {
        auto* x = juce::X11Symbols::getInstance();
        const auto wmState = juce::XWindowSystemUtilities::Atoms::getIfExists (display, "WM_STATE");

        if (wmState == None)
            return false;

        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        const auto found = x->xGetWindowProperty (display, window, wmState, 0, 1, False, AnyPropertyType,
                                                  &type, &format, &count, &remaining, &data) == Success &&
                           type != None;

        if (data != nullptr)
            x->xFree (data);

        return found;
    }
} // namespace

bool isInsideHostWindow (const juce::Component& component)
{
    auto* peer = component.getPeer();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (peer == nullptr || display == nullptr)
        return false;

    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* x = juce::X11Symbols::getInstance();

    if (x->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return false;

    if (children != nullptr)
        x->xFree (children);

    return parent != root && ! isManagedTopLevel (display, window);
}
#else
bool isInsideHostWindow (const juce::Component&)
{
    return false;
}
#endif
} // namespace ui_core
