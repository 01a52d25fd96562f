#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace widget_test
{
/** A mouse event at a position in the component's coordinates, as the main mouse source would send it. */
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position,
                                 juce::ModifierKeys modifiers = {}, int clicks = 1, bool wasDragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             position, now, clicks, wasDragged);
}

/** The component painted into a transparent ARGB image at scale 1. */
inline juce::Image render (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

/** The component painted into an image whose physical pixels are `scale` times its logical ones, as on a
    display with that scale factor. */
inline juce::Image renderAtScale (juce::Component& c, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * scale),
                       juce::roundToInt ((float) c.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, false);
    return image;
}

/** Sends a key press to a component as the keyboard would and lets posted callbacks run. */
inline void pressKey (juce::Component& c, const juce::KeyPress& key)
{
    c.keyPressed (key);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

inline int countPixels (const juce::Image& image, std::function<bool (juce::Colour)> matches)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += matches (image.getPixelAt (x, y)) ? 1 : 0;
    return count;
}

inline int countPixelsOf (const juce::Image& image, juce::Colour colour)
{
    return countPixels (image, [colour] (juce::Colour c) { return c == colour; });
}

inline bool sameColour (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance &&
           std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance &&
           std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

/** Moves the pointer to a screen corner, away from the test windows, so it leaves no hover behind. */
inline void parkPointer()
{
    const auto area = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
    juce::Desktop::setMousePosition (area.getBottomRight() - juce::Point<int> (2, 2));
}

/** A visible top-level component that hosts widgets under test, so focus and repaints work as on screen. */
class TestWindow : public juce::Component
{
public:
    explicit TestWindow (int width = 400, int height = 300)
    {
        setBounds (50, 50, width, height);
        setOpaque (true);
        addToDesktop (0);
        setVisible (true);
        toFront (true);
        pump();
    }

    ~TestWindow() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    void show (juce::Component& widget, juce::Rectangle<int> bounds)
    {
        widget.setBounds (bounds);
        addAndMakeVisible (widget);
        pump();
    }

    static void pump (int milliseconds = 60)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
};
} // namespace widget_test
