/*
 * Tests for ThemeOverlayPanel, driven through its named child controls in a test window. The
 * fixture records every onPreview and onApply call as a six-value tuple and counts onCancel calls.
 * Slider drags and button clicks are sent through user_input. Each test then checks which
 * callbacks fired and with what values. Layout and rendering checks compare the card bounds,
 * button positions and sampled pixels with fixed numbers.
 */
#include "UserInput.h"

#include "ui_core/overlays/ThemeOverlayPanel.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Field order matches the six callback arguments, so each lambda's braced list fills the fields in
// that order.
struct Values
{
    float primaryHue, secondaryHue, primarySaturation, secondarySaturation;
    bool glowEnabled;
    float glowIntensity;
};

class ThemeOverlay : public testing::Test
{
protected:
    ThemeOverlay()
    {
        panel.setStyle (ui_core::makeThemeOverlayStyle());
        panel.setSize (700, 550);
        // Appends one entry per call, so tests can count previews as well as read their values.
        panel.onPreview = [this] (float a, float b, float c, float d, bool e, float f) {
            previews.push_back ({a, b, c, d, e, f});
        };
        panel.onApply = [this] (float a, float b, float c, float d, bool e, float f) {
            applied.push_back ({a, b, c, d, e, f});
        };
        panel.onCancel = [this] { ++cancels; };
    }

    // Searches only direct children, matching both the name and the type. A missing child records
    // a failure and throws, so no reference is ever returned without a match.
    template <typename ComponentType>
    ComponentType& child (const juce::String& name)
    {
        for (auto* c : panel.getChildren())
            if (c->getName() == name)
                if (auto* typed = dynamic_cast<ComponentType*> (c))
                    return *typed;

        ADD_FAILURE() << "no child " << name;
        throw std::runtime_error ("missing child");
    }

    juce::Slider& slider (const char* name) { return child<juce::Slider> (name); }

    /** A point on a slider's painted track at the given proportion of its span. */
    static juce::Point<int> onTrack (juce::Slider& s, double proportion)
    {
        // Keeps 4 px in from each end of the slider. For a 208 px wide slider at 0.25, the x
        // position is 4 + 50 = 54, at half the height.
        return {4 + juce::roundToInt (proportion * (s.getWidth() - 8)), s.getHeight() / 2};
    }

    ui_core::ThemeOverlayPanel panel;
    std::vector<Values> previews, applied;
    int cancels = 0;
    // Declared last, so the window is destroyed before the panel it hosts.
    user_input::TestWindow window{panel};
};

TEST_F (ThemeOverlay, CardIsCentredAndMayExceedASmallPanel)
{
    // The card is 320 x 390 and centred. In a 700 x 550 panel, x = (700 - 320) / 2 = 190 and y =
    // (550 - 390) / 2 = 80.
    EXPECT_EQ (panel.getCardBounds(), juce::Rectangle<int> (190, 80, 320, 390));

    panel.setSize (700, 300);
    // At a height of 300, y = (300 - 390) / 2 = -45. The card is not clamped, so its top lies
    // above the panel.
    EXPECT_EQ (panel.getCardBounds(), juce::Rectangle<int> (190, -45, 320, 390));
}

TEST_F (ThemeOverlay, DraggingTheHueSliderPreviewsEveryChange)
{
    auto& hue = slider ("primaryHueSlider");
    user_input::press (hue, onTrack (hue, 0.25));
    user_input::dragTo (hue, onTrack (hue, 0.5));
    user_input::dragTo (hue, onTrack (hue, 0.75));
    user_input::release (hue, onTrack (hue, 0.75));

    // The press and both drags each produce one preview, and the release adds none, so there are
    // exactly 3.
    ASSERT_EQ (previews.size(), 3u);
    const float expected[] = {0.25f, 0.5f, 0.75f};

    for (size_t i = 0; i < previews.size(); ++i)
    {
        EXPECT_NEAR (previews[i].primaryHue, expected[i], 0.01f);
        EXPECT_FLOAT_EQ (previews[i].secondaryHue, 0.086f);
        EXPECT_FLOAT_EQ (previews[i].primarySaturation, 1.0f);
        EXPECT_FLOAT_EQ (previews[i].secondarySaturation, 1.0f);
        EXPECT_TRUE (previews[i].glowEnabled);
        EXPECT_FLOAT_EQ (previews[i].glowIntensity, 0.716f);
    }

    // The swatch at the right end of the "Primary Hue" row shows the new hue.
    const auto card = panel.getCardBounds();
    const auto swatch =
        user_input::render (panel).getPixelAt (card.getRight() - 24 - 10, card.getY() + 24 + 28 + 10);
    // The swatch colour is the preview's hue with saturation 0.6 and brightness 0.9. Each channel
    // may differ by up to 2.
    const auto wanted = juce::Colour::fromHSV (previews.back().primaryHue, 0.6f, 0.9f, 1.0f);
    EXPECT_NEAR (swatch.getRed(), wanted.getRed(), 2);
    EXPECT_NEAR (swatch.getGreen(), wanted.getGreen(), 2);
    EXPECT_NEAR (swatch.getBlue(), wanted.getBlue(), 2);
}

TEST_F (ThemeOverlay, ResetRestoresTheDefaultsAndPreviewsOnce)
{
    panel.setValues (0.5f, 0.6f, 1.7f, 0.3f, false, 0.2f);
    // setValues changes the controls without calling onPreview.
    EXPECT_TRUE (previews.empty()); // the owner's values are not reported back

    user_input::clickCentre (child<juce::Button> ("resetBtn"));

    ASSERT_EQ (previews.size(), 1u);
    const auto& v = previews.front();
    EXPECT_FLOAT_EQ (v.primaryHue, 0.011f);
    EXPECT_FLOAT_EQ (v.secondaryHue, 0.086f);
    // The saturations and glow intensity are compared as text with two decimals, so 0.716 must
    // read "0.72" and small float errors are ignored.
    EXPECT_EQ (juce::String (v.primarySaturation, 2), "1.00");
    EXPECT_EQ (juce::String (v.secondarySaturation, 2), "1.00");
    EXPECT_TRUE (v.glowEnabled);
    EXPECT_EQ (juce::String (v.glowIntensity, 2), "0.72");

    EXPECT_NEAR (slider ("primaryHueSlider").getValue(), 0.011, 0.001);
    EXPECT_NEAR (slider ("secondaryHueSlider").getValue(), 0.086, 0.001);
    EXPECT_TRUE (child<juce::ToggleButton> ("glowToggle").getToggleState());
    EXPECT_TRUE (slider ("glowIntensitySlider").isEnabled());
    // Reset only previews; it never applies.
    EXPECT_TRUE (applied.empty());
}

TEST_F (ThemeOverlay, GlowSwitchDisablesItsSlider)
{
    auto& toggle = child<juce::ToggleButton> ("glowToggle");
    auto& amount = slider ("glowIntensitySlider");
    const auto card = panel.getCardBounds();
    const int amountTrackY = amount.getBounds().getCentreY();
    const auto trackColour = ui_core::makeThemeOverlayStyle().trackColour;
    // The brightest pixel of the "Glow Amount" label row, a measure of how strongly it is drawn.
    auto labelBrightness = [&]
    {
        const auto image = user_input::render (panel);
        // The label row is taken as a 20 px band starting 22 px above the slider.
        const auto row = amount.getBounds().translated (0, -22).withHeight (20);
        float brightest = 0.0f;
        for (int y = row.getY(); y < row.getBottom(); ++y)
            for (int x = row.getX(); x < row.getRight(); ++x)
                brightest = juce::jmax (brightest, image.getPixelAt (x, y).getBrightness());
        return brightest;
    };
    const float litLabel = labelBrightness();

    auto trackShown = [&]
    { return user_input::render (panel).getPixelAt (card.getX() + 40, amountTrackY) == trackColour; };

    EXPECT_TRUE (trackShown());
    user_input::clickCentre (toggle);
    ASSERT_EQ (previews.size(), 1u);
    EXPECT_FALSE (previews.back().glowEnabled);
    EXPECT_FALSE (amount.isEnabled());
    EXPECT_FALSE (trackShown());
    // Turning glow off must dim the label to below 60% of its lit brightness.
    EXPECT_LT (labelBrightness(), litLabel * 0.6f);

    user_input::click (amount, onTrack (amount, 0.1));
    // Clicking the disabled slider must neither preview nor move its value away from 0.716.
    EXPECT_EQ (previews.size(), 1u);
    EXPECT_NEAR (amount.getValue(), 0.716, 0.001);

    user_input::clickCentre (toggle);
    EXPECT_TRUE (amount.isEnabled());
    EXPECT_TRUE (trackShown());
    user_input::click (amount, onTrack (amount, 0.1));
    // Turning glow back on previews once more, and the slider click previews a third time, with a
    // value near 0.1.
    ASSERT_EQ (previews.size(), 3u);
    EXPECT_NEAR (previews.back().glowIntensity, 0.1f, 0.01f);
    EXPECT_TRUE (previews.back().glowEnabled);
}

TEST_F (ThemeOverlay, ClickOutsideTheCardCancelsButInsideDoesNothing)
{
    const auto card = panel.getCardBounds();
    // This point lies inside the card but on no control, so the click must not cancel.
    user_input::click (panel, card.getTopLeft() + juce::Point<int> (150, 30)); // between title and first row
    EXPECT_EQ (cancels, 0);

    user_input::click (panel, {20, 20});
    EXPECT_EQ (cancels, 1);
    EXPECT_TRUE (previews.empty());
}

TEST_F (ThemeOverlay, CancelAndOkReportThroughTheirActions)
{
    user_input::clickCentre (child<juce::Button> ("cancelBtn"));
    EXPECT_EQ (cancels, 1);

    // OK must report the values last set, exactly and without rounding, and must not preview them.
    panel.setValues (0.2f, 0.3f, 1.5f, 0.5f, false, 0.4f);
    user_input::clickCentre (child<juce::Button> ("okBtn"));
    ASSERT_EQ (applied.size(), 1u);
    EXPECT_FLOAT_EQ (applied[0].primaryHue, 0.2f);
    EXPECT_FLOAT_EQ (applied[0].secondaryHue, 0.3f);
    EXPECT_FLOAT_EQ (applied[0].primarySaturation, 1.5f);
    EXPECT_FLOAT_EQ (applied[0].secondarySaturation, 0.5f);
    EXPECT_FALSE (applied[0].glowEnabled);
    EXPECT_FLOAT_EQ (applied[0].glowIntensity, 0.4f);
    EXPECT_TRUE (previews.empty());
}

TEST_F (ThemeOverlay, ButtonsShareTheButtonRow)
{
    const auto& reset = child<juce::Button> ("resetBtn");
    const auto& cancel = child<juce::Button> ("cancelBtn");
    const auto& ok = child<juce::Button> ("okBtn");

    // The reset button is 88 px wide. The three buttons are 4 px apart, and OK sits 24 px inside
    // the card's right and bottom edges.
    EXPECT_EQ (reset.getWidth(), 88);
    EXPECT_EQ (cancel.getX(), reset.getRight() + 4);
    EXPECT_EQ (ok.getX(), cancel.getRight() + 4);
    EXPECT_EQ (ok.getRight(), panel.getCardBounds().getRight() - 24);
    EXPECT_EQ (ok.getBottom(), panel.getCardBounds().getBottom() - 24);
}
} // namespace
