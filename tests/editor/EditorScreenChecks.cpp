/*
 * Implements the screen checks by handing screen_pixels::waitUntilShown a region of the window and
 * a test over its captured image, which must pass before the time limit. The enabled look measures
 * how strongly the value colour shows over the bar strip's fill. Panels and fills count the share
 * of pixels near one colour. A value's colour is judged by whether one colour is present and
 * another absent.
 */
#include "EditorScreenChecks.h"

#include "ScreenLooks.h"
#include "ScreenPixels.h"

#include "ui_core/tokens/DesignTokens.h"

namespace editor_screen
{
namespace
{
    /** The lower half of a value display or a combo box, where its value is drawn in its value colour. */
    juce::Rectangle<int> valueRow (const juce::Component& display)
    {
        // Trims half the height plus 2 pixels from the top; a display 40 high keeps its bottom 18
        // rows.
        return display.getLocalBounds().withTrimmedTop (display.getHeight() / 2 + 2);
    }

    // The height of a revealed panel, which stands directly above its display.
    constexpr int panelHeight = 100;
} // namespace

bool showsEnabledLook (editor_test::EditorHarness& harness, const char* partID, bool enabled)
{
    auto& part = harness.part (partID);
    // The bar strip's fill is taken as the paper the value is drawn over, so ink strength reads 0
    // there.
    const auto paper = harness.part<ui_panels::HorizontalStrip> ("barStrip").getStyle().fillColour;
    auto* box = dynamic_cast<ui_core::InlineComboBox*> (&part);
    // A combo box has its own style; any other part is fetched as a value display for its value
    // colour.
    const auto ink = box != nullptr ? box->getStyle().valueColour
                                    : harness.part<ui_core::ValueDisplay> (partID).getStyle().valueColour;

    return screen_pixels::waitUntilShown (
        part, valueRow (part),
        [&] (const juce::Image& image)
        {
            const auto strength = screen_looks::strongestInk (image, paper, ink);
            // Text at full alpha reads near 1 and text at about 40 % reads near 0.4. The two bands
            // do not overlap, so a dimmed value (0.4) fails the enabled test and passes the
            // disabled one.
            return enabled ? strength > 0.85f : strength > 0.25f && strength < 0.6f;
        });
}

bool showsPanel (editor_test::EditorHarness& harness, const char* displayID, bool shown)
{
    const auto display = harness.boundsOf (displayID);
    // A display at y = 300 gives the area from y = 200 to y = 300.
    const auto area = display.withY (display.getY() - panelHeight).withHeight (panelHeight);

    // Knobs and labels stand on the fill, so a shown panel's fill covers only part of its area.
    return screen_pixels::waitUntilShown (*harness.editor, area,
                                          [&] (const juce::Image& image)
                                          {
                                              const auto share = screen_looks::shareNear (
                                                  image, ui_core::palette().surface, 6);
                                              // Tolerance 6 matches only the surface colour
                                              // itself; a hidden panel may leave under 2 % of such
                                              // pixels from whatever lies behind.
                                              return shown ? share > 0.25f : share < 0.02f;
                                          });
}

bool showsValueIn (editor_test::EditorHarness& harness, const char* partID, juce::Colour colour,
                   juce::Colour notColour)
{
    auto& part = harness.part (partID);
    return screen_pixels::waitUntilShown (part, valueRow (part),
                                          [&] (const juce::Image& image)
                                          {
                                              // Tolerance 16 admits antialiased edge pixels, so
                                              // one pixel near the colour is enough, and any pixel
                                              // near notColour fails the check.
                                              return screen_looks::shareNear (image, colour, 16) > 0.0f &&
                                                     screen_looks::shareNear (image, notColour, 16) == 0.0f;
                                          });
}

bool showsFill (juce::Component& window, juce::Rectangle<int> area, juce::Colour fill, int tolerance,
                bool shown)
{
    return screen_pixels::waitUntilShown (window, area,
                                          [&] (const juce::Image& image)
                                          {
                                              const auto share =
                                                  screen_looks::shareNear (image, fill, tolerance);
                                              // Shown needs over 30 % and hidden under 10 %;
                                              // between the two the check keeps waiting.
                                              return shown ? share > 0.3f : share < 0.1f;
                                          });
}
} // namespace editor_screen
