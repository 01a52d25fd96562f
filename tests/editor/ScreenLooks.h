#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

/** Readings of images of the screen (ScreenPixels.h). */
namespace screen_looks
{
/** How far a pixel has gone from `paper` towards `ink`: 1 for the ink itself, 0 for the paper, along the
    line between them. Text drawn at 40 % of its alpha over the paper reads about 0.4 at its strongest. */
inline float inkStrength (juce::Colour pixel, juce::Colour paper, juce::Colour ink)
{
    const float d[] = {(float) ink.getRed() - (float) paper.getRed(),
                       (float) ink.getGreen() - (float) paper.getGreen(),
                       (float) ink.getBlue() - (float) paper.getBlue()};
    const float p[] = {(float) pixel.getRed() - (float) paper.getRed(),
                       (float) pixel.getGreen() - (float) paper.getGreen(),
                       (float) pixel.getBlue() - (float) paper.getBlue()};
    const auto length = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    return length > 0.0f ? (p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / length : 0.0f;
}

/** The strongest showing of the ink anywhere in the image. */
inline float strongestInk (const juce::Image& image, juce::Colour paper, juce::Colour ink)
{
    float strongest = -1.0f;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            strongest = std::max (strongest, inkStrength (image.getPixelAt (x, y), paper, ink));

    return strongest;
}

/** The share of the image's pixels that are within `tolerance` of the colour in every channel. */
inline float shareNear (const juce::Image& image, juce::Colour colour, int tolerance)
{
    if (! image.isValid() || image.getWidth() * image.getHeight() == 0)
        return 0.0f;

    int near = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            near += std::abs (c.getRed() - colour.getRed()) <= tolerance &&
                            std::abs (c.getGreen() - colour.getGreen()) <= tolerance &&
                            std::abs (c.getBlue() - colour.getBlue()) <= tolerance
                        ? 1
                        : 0;
        }

    return (float) near / (float) (image.getWidth() * image.getHeight());
}
} // namespace screen_looks
