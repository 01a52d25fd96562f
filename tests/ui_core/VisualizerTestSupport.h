#pragma once

#include "ui_core/visualizer/WaveformVisualizer.h"

#include <cmath>

namespace visualizer_test
{
/** A style with plain, easily told apart colours and no glow. */
inline ui_core::VisualizerStyle plainStyle()
{
    ui_core::VisualizerStyle style;
    style.background = juce::Colours::black;
    style.traceColour = juce::Colours::red;
    style.coreColour = juce::Colours::white;
    style.secondaryColour = juce::Colours::blue;
    style.secondaryCoreColour = juce::Colours::cyan;
    style.edgeFadeColour = juce::Colours::darkgrey;
    style.glowEnabled = false;
    return style;
}

/** One frame painted into a fresh software image the component's size, scaled by `scale`. */
inline juce::Image paintFrame (juce::Component& c, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) c.getWidth() * scale)),
                       juce::jmax (1, juce::roundToInt ((float) c.getHeight() * scale)), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, false);
    return image;
}

/** A diagonal line of n transfer points from (-0.9, -0.9) to (0.9, 0.9). */
inline ui_core::TransferPoints diagonal (int n = 64)
{
    ui_core::TransferPoints points;
    for (int i = 0; i < n; ++i)
    {
        const auto v = -0.9 + 1.8 * i / (n - 1);
        points.push_back ({v, v});
    }
    return points;
}

/** A sine trace of n samples and the given number of periods. */
inline std::vector<float> sineTrace (int n, double periods, float amplitude = 0.8f)
{
    std::vector<float> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] =
            amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * periods * i / (n - 1));
    return v;
}

/** Pixels matching a predicate. */
template <typename Predicate>
int countPixels (const juce::Image& image, Predicate matches)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += matches (image.getPixelAt (x, y)) ? 1 : 0;
    return count;
}

inline int countVisiblePixels (const juce::Image& image)
{
    return countPixels (image, [] (juce::Colour c) { return c.getAlpha() > 0; });
}

/** Pixels whose colour is mostly the given one (red, green and blue each within `tolerance`). */
inline int countPixelsNear (const juce::Image& image, juce::Colour colour, int tolerance = 40)
{
    return countPixels (image,
                        [=] (juce::Colour c)
                        {
                            return c.getAlpha() > 200 &&
                                   std::abs (c.getRed() - colour.getRed()) <= tolerance &&
                                   std::abs (c.getGreen() - colour.getGreen()) <= tolerance &&
                                   std::abs (c.getBlue() - colour.getBlue()) <= tolerance;
                        });
}

/** Points of a path: sub-path starts and line ends. */
inline int countPathPoints (const juce::Path& path)
{
    int count = 0;
    for (juce::Path::Iterator it (path); it.next();)
        count += it.elementType == juce::Path::Iterator::startNewSubPath ||
                         it.elementType == juce::Path::Iterator::lineTo
                     ? 1
                     : 0;
    return count;
}

inline int countSubPaths (const juce::Path& path)
{
    int count = 0;
    for (juce::Path::Iterator it (path); it.next();)
        count += it.elementType == juce::Path::Iterator::startNewSubPath ? 1 : 0;
    return count;
}
} // namespace visualizer_test
