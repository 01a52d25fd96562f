#pragma once

#include "ui_core/widgets/TextButton.h"
#include "ui_core/tokens/ThemeSettings.h"

#include <functional>
#include <memory>

namespace ui_core
{
/** Colours, fonts and metrics of the theme overlay's card. */
struct ThemeOverlayStyle
{
    juce::Colour cardColour{0xff1a1a1a};
    juce::Colour borderColour{0xff2e2e2e};
    float cornerRadius = 12.0f;
    float borderWidth = 1.0f;
    int contentInset = 24;
    int cardWidth = 320;
    juce::Colour titleColour{0xffd4d4d4};
    juce::Font titleFont{16.0f};
    juce::Colour labelColour{0xff737373};
    juce::Font labelFont{12.0f};
    juce::Colour valueColour{0xffd4d4d4};
    juce::Font valueFont{12.0f};
    juce::Colour trackColour{0xff2e2e2e};
    juce::Colour thumbColour{0xffd4d4d4};
    int rowHeight = 20;
    int gap = 8;
    int controlWidth = 20;
    float trackRadius = 2.0f;
    TextButton::Style buttonStyle;
    int buttonHeight = 28;
    int buttonGap = 4;
};

/** The theme overlay's style, from the current design tokens. */
ThemeOverlayStyle makeThemeOverlayStyle();

/** A full-size overlay with a centred card on which the user edits the colour theme with live
    preview. The panel keeps its own copy of the six theme values and only reports them; its owner
    applies, stores and closes.
*/
class ThemeOverlayPanel : public juce::Component
{
public:
    using ValuesCallback =
        std::function<void (float primaryHue, float secondaryHue, float primarySaturationScale,
                            float secondarySaturationScale, bool glowEnabled, float glowIntensity)>;

    ThemeOverlayPanel();
    ~ThemeOverlayPanel() override;

    void setStyle (const ThemeOverlayStyle& newStyle);

    /** Shows the given values without reporting them. */
    void setValues (float primaryHue, float secondaryHue, float primarySaturationScale,
                    float secondarySaturationScale, bool glowEnabled, float glowIntensity);

    ValuesCallback onPreview;       ///< After every change made in the panel.
    ValuesCallback onApply;         ///< "OK".
    std::function<void()> onCancel; ///< "Cancel" or a click outside the card.

    juce::Rectangle<int> getCardBounds() const noexcept { return cardBounds; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    struct Rows;
    class SliderLookAndFeel;

    Rows layoutRows() const;
    void setupSlider (juce::Slider& slider, double minimum, double maximum, double startValue);
    float& valueFor (const juce::Slider& slider);
    void showValues();
    void updateGlowSliderEnabled();
    void notifyPreview();
    void report (const ValuesCallback& callback) const;
    void reset();

    void paintCard (juce::Graphics& g) const;
    void paintLabelRows (juce::Graphics& g, const Rows& rows) const;
    void paintSliders (juce::Graphics& g) const;

    ThemeOverlayStyle style;

    ThemeSettings::Values values; // the panel's own copy, starting at the default theme

    std::unique_ptr<SliderLookAndFeel> sliderLookAndFeel;
    juce::Slider primaryHueSlider, secondaryHueSlider, primarySaturationSlider, secondarySaturationSlider,
        glowIntensitySlider;
    juce::ToggleButton glowToggle;
    std::unique_ptr<TextButton> okButton, cancelButton, resetButton;

    juce::Rectangle<int> cardBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeOverlayPanel)
};
} // namespace ui_core
