#include "NativeWindows.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace native_windows
{
namespace
{
    struct Deepest
    {
        HWND window = nullptr;
        int depth = 0;
    };

    void findDeepest (HWND parent, int depth, Deepest& found)
    {
        for (auto child = GetWindow (parent, GW_CHILD); child != nullptr;
             child = GetWindow (child, GW_HWNDNEXT))
        {
            if (! IsWindowVisible (child))
                continue;

            if (depth + 1 > found.depth)
                found = {child, depth + 1};

            findDeepest (child, depth + 1, found);
        }
    }
} // namespace

void* pluginViewIn (void* hostWindow)
{
    Deepest found;
    findDeepest ((HWND) hostWindow, 0, found);
    // JUCE's hosting makes a window for the plug-in inside the host's, and the plug-in its view in that.
    return found.depth >= 2 ? found.window : nullptr;
}

juce::Rectangle<int> boundsOnScreen (void* window)
{
    RECT r{};

    if (window == nullptr || ! GetWindowRect ((HWND) window, &r))
        return {};

    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

juce::Image screenPixels (void* window)
{
    const auto bounds = boundsOnScreen (window);

    if (bounds.isEmpty())
        return {};

    juce::Image image (juce::Image::RGB, bounds.getWidth(), bounds.getHeight(), true);
    const auto screen = GetDC (nullptr);
    const auto memory = CreateCompatibleDC (screen);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = bounds.getWidth();
    info.bmiHeader.biHeight = -bounds.getHeight(); // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const auto bitmap = CreateDIBSection (memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const auto previous = SelectObject (memory, bitmap);

    if (BitBlt (memory, 0, 0, bounds.getWidth(), bounds.getHeight(), screen, bounds.getX(), bounds.getY(),
                SRCCOPY))
    {
        GdiFlush();
        const auto* pixels = static_cast<const juce::uint8*> (bits);

        for (int y = 0; y < bounds.getHeight(); ++y)
            for (int x = 0; x < bounds.getWidth(); ++x)
            {
                const auto* p = pixels + 4 * ((size_t) y * (size_t) bounds.getWidth() + (size_t) x);
                image.setPixelAt (x, y, juce::Colour (p[2], p[1], p[0]));
            }
    }
    else
    {
        image = {};
    }

    SelectObject (memory, previous);
    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (nullptr, screen);
    return image;
}

bool postClick (void* window, juce::Point<int> position)
{
    const auto at = MAKELPARAM (position.x, position.y);
    return PostMessageW ((HWND) window, WM_MOUSEMOVE, 0, at) &&
           PostMessageW ((HWND) window, WM_LBUTTONDOWN, MK_LBUTTON, at) &&
           PostMessageW ((HWND) window, WM_LBUTTONUP, 0, at);
}
} // namespace native_windows
