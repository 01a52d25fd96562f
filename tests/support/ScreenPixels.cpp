/*
 * Reads back the pixels the X server holds for a component's native window over the separate test
 * connection, copies them into JUCE images, and compares images by mean colour or by largest
 * channel difference. grab clips the requested area to the window before it asks the server, and
 * returns a null image whenever it cannot read. waitUntilShown polls grab and runs the message
 * loop between tries, until the caller's condition holds or the time limit passes.
 */
#include "ScreenPixels.h"

#include "MessageLoop.h"
#include "XConnection.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>

namespace screen_pixels
{
juce::Image grab (juce::Component& component, juce::Rectangle<int> area)
{
    auto* peer = component.getPeer();
    auto* display = testXConnection();

    if (peer == nullptr || display == nullptr)
        return {};

    // The area in the coordinates of the native window that holds the component.
    const auto& top = peer->getComponent();
    // The area is moved into the coordinates of the peer's top-level component and clipped to it,
    // so a 10x10 area at (200,200) of a 60x40 window clips to empty and gives a null image.
    const auto inWindow = top.getLocalArea (&component, area).getIntersection (top.getLocalBounds());

    if (inWindow.isEmpty())
        return {};

    // The peer's native handle is the X window id, converted through a pointer-sized integer.
    const auto window = (Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    auto* ximage =
        XGetImage (display, window, inWindow.getX(), inWindow.getY(), (unsigned int) inWindow.getWidth(),
                   (unsigned int) inWindow.getHeight(), AllPlanes, ZPixmap);

    if (ximage == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, inWindow.getWidth(), inWindow.getHeight(), false);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    // Each server pixel is read as a packed 0xRRGGBB value, and the top byte is set so that the
    // juce::Colour is fully opaque.
    for (int y = 0; y < inWindow.getHeight(); ++y)
        for (int x = 0; x < inWindow.getWidth(); ++x)
            pixels.setPixelColour (x, y,
                                   juce::Colour ((juce::uint32) (XGetPixel (ximage, x, y) | 0xff000000u)));

    // The XImage belongs to this function and is freed once its pixels are copied.
    XDestroyImage (ximage);
    return image;
}

juce::Image grab (juce::Component& component)
{
    return grab (component, component.getLocalBounds());
}

bool waitUntilShown (juce::Component& component, juce::Rectangle<int> area,
                     const std::function<bool (const juce::Image&)>& condition, int timeoutMs)
{
    const auto start = juce::Time::getMillisecondCounter();

    for (;;)
    {
        const auto image = grab (component, area);

        // The condition is checked before the time limit, so an area that already matches returns
        // true without any waiting.
        if (image.isValid() && condition (image))
            return true;

        // The subtraction is unsigned, so the elapsed time stays correct even if the millisecond
        // counter wraps.
        if (juce::Time::getMillisecondCounter() - start > (juce::uint32) timeoutMs)
            return false;

        // Running the loop for 15 ms lets pending repaints reach the server before the next grab.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (15);
    }
}

juce::Colour meanColour (const juce::Image& image)
{
    if (! image.isValid())
        return {};

    double sums[3] = {};
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto colour = pixels.getPixelColour (x, y);
            sums[0] += colour.getRed();
            sums[1] += colour.getGreen();
            sums[2] += colour.getBlue();
        }

    // Each channel is the rounded mean over all pixels, so two pixels with red 100 and 104 give
    // red 102, and the result is always opaque.
    const auto count = (double) image.getWidth() * image.getHeight();
    return juce::Colour ((juce::uint8) juce::roundToInt (sums[0] / count),
                         (juce::uint8) juce::roundToInt (sums[1] / count),
                         (juce::uint8) juce::roundToInt (sums[2] / count));
}

int largestChannelDifference (const juce::Image& a, const juce::Image& b)
{
    // A null image or unequal bounds reports the largest possible difference, 255, so any
    // tolerance check fails.
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return 255;

    const juce::Image::BitmapData pixelsA (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pixelsB (b, juce::Image::BitmapData::readOnly);
    int largest = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto ca = pixelsA.getPixelColour (x, y), cb = pixelsB.getPixelColour (x, y);
            // Alpha is ignored, and only the single worst channel at the worst pixel is kept.
            largest =
                std::max ({largest, std::abs (ca.getRed() - cb.getRed()),
                           std::abs (ca.getGreen() - cb.getGreen()), std::abs (ca.getBlue() - cb.getBlue())});
        }

    return largest;
}
} // namespace screen_pixels
