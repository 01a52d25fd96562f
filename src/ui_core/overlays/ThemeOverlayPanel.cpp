/*
 * Builds the theme editor card. Five sliders and a toggle edit the panel's own copy of the theme
 * values, and every edit is written into that copy and reported through onPreview. OK reports the
 * copy through onApply and Cancel only calls onCancel. The sliders only take the mouse: their
 * colours are transparent, and paint draws the tracks, hue strips and thumbs itself from their
 * bounds and values. A look-and-feel makes the slider map the mouse onto the same span that is
 * painted. Both resized and paint take their rows from layoutRows, which works inside cardBounds
 * as resized last set it.
 */
#include "ui_core/overlays/ThemeOverlayPanel.h"

#include "ui_core/tokens/DesignTokens.h"
#include "ui_core/tokens/Typography.h"

namespace ui_core
{
namespace
{
    constexpr int labelWidth = 100;
    // paintSliders and SliderLookAndFeel both use this inset, which keeps the painted thumb under
    // the mouse.
    constexpr int trackInset = 4; // the painted track leaves this much room at both ends
    constexpr float thumbDiameter = 10.0f;
    constexpr int hueSegments = 36;
    // The alpha given to the glow amount label and value while glow is off.
    constexpr juce::uint8 dimmedAlpha = 0x4c;

    juce::String formatValue (float value)
    {
        // Two decimals, so 1.5 shows as "1.50".
        return juce::String (value, 2);
    }
} // namespace

/** Lets the sliders map the mouse onto the same span on which the panel paints their tracks. */
class ThemeOverlayPanel::SliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // JUCE insets a linear slider's usable range by the thumb radius. Returning trackInset makes
    // the mouse range equal to span() in paintSliders.
    int getSliderThumbRadius (juce::Slider&) override { return trackInset; }
};

/** The rows of the card, from top to bottom. */
struct ThemeOverlayPanel::Rows
{
    juce::Rectangle<int> title;
    // Index 4 is the glow amount. Its label and slider come after the glow toggle row.
    juce::Rectangle<int> labels[5]; // primary hue, secondary hue, primary sat, secondary sat, glow amount
    juce::Rectangle<int> sliders[5];
    juce::Rectangle<int> glow;
    juce::Rectangle<int> buttons;
};

ThemeOverlayPanel::ThemeOverlayPanel()
    : sliderLookAndFeel (std::make_unique<SliderLookAndFeel>())
    , okButton (std::make_unique<TextButton> ("okBtn"))
    , cancelButton (std::make_unique<TextButton> ("cancelBtn"))
    , resetButton (std::make_unique<TextButton> ("resetBtn"))
{
    primaryHueSlider.setName ("primaryHueSlider");
    secondaryHueSlider.setName ("secondaryHueSlider");
    primarySaturationSlider.setName ("primarySaturationSlider");
    secondarySaturationSlider.setName ("secondarySaturationSlider");
    glowIntensitySlider.setName ("glowIntensitySlider");
    glowToggle.setName ("glowToggle");

    // Hue runs from 0 to 1, the saturation scales from 0.25 to 2 and glow from 0 to 1. Each slider
    // starts at the value in the panel's copy.
    setupSlider (primaryHueSlider, 0.0, 1.0, values.primaryHue);
    setupSlider (secondaryHueSlider, 0.0, 1.0, values.secondaryHue);
    setupSlider (primarySaturationSlider, 0.25, 2.0, values.primarySaturationScale);
    setupSlider (secondarySaturationSlider, 0.25, 2.0, values.secondarySaturationScale);
    setupSlider (glowIntensitySlider, 0.0, 1.0, values.glowIntensity);

    // With no text and transparent ticks, the toggle is only a click target. paintLabelRows draws
    // its box and tick.
    glowToggle.setButtonText ({});
    glowToggle.setColour (juce::ToggleButton::tickColourId, juce::Colours::transparentBlack);
    glowToggle.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::transparentBlack);
    glowToggle.setToggleState (values.glowEnabled, juce::dontSendNotification);
    // Records the new state, enables or disables the amount slider to match, and previews.
    glowToggle.onClick = [this]
    {
        values.glowEnabled = glowToggle.getToggleState();
        updateGlowSliderEnabled();
        notifyPreview();
    };
    addAndMakeVisible (glowToggle);

    okButton->setText ("OK");
    cancelButton->setText ("Cancel");
    resetButton->setText ("Reset");
    // OK only reports; closing the overlay is left to the owner.
    okButton->onClick = [this] { report (onApply); };
    cancelButton->onClick = [this]
    {
        if (onCancel != nullptr)
            onCancel();
    };
    resetButton->onClick = [this] { reset(); };

    // setStyle later re-applies the button style to all three.
    for (auto* button : {resetButton.get(), cancelButton.get(), okButton.get()})
    {
        button->setStyle (style.buttonStyle);
        addAndMakeVisible (button);
    }

    // The panel takes clicks in its empty areas, so mouseDown can treat a click outside the card
    // as Cancel. Keeping it always on top holds it above its siblings.
    setInterceptsMouseClicks (true, true);
    setAlwaysOnTop (true);
    updateGlowSliderEnabled();
}

ThemeOverlayPanel::~ThemeOverlayPanel()
{
    // Each slider drops its pointer to the custom look-and-feel that the panel owns.
    for (auto* slider : {&primaryHueSlider, &secondaryHueSlider, &primarySaturationSlider,
                         &secondarySaturationSlider, &glowIntensitySlider})
        slider->setLookAndFeel (nullptr);
}

void ThemeOverlayPanel::setupSlider (juce::Slider& slider, double minimum, double maximum, double startValue)
{
    slider.setLookAndFeel (sliderLookAndFeel.get());
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setColour (juce::Slider::backgroundColourId, juce::Colours::transparentBlack);
    slider.setColour (juce::Slider::trackColourId, juce::Colours::transparentBlack);
    slider.setColour (juce::Slider::thumbColourId, juce::Colours::transparentBlack);
    // An interval of 0.001 snaps values to thousandths.
    slider.setRange (minimum, maximum, 0.001);
    // No notification, so setup does not send a preview.
    slider.setValue (startValue, juce::dontSendNotification);
    // The lambda keeps a reference to the slider member, and valueFor finds which field of values
    // that slider edits.
    slider.onValueChange = [this, &slider]
    {
        valueFor (slider) = (float) slider.getValue();
        notifyPreview();
    };
    addAndMakeVisible (slider);
}

float& ThemeOverlayPanel::valueFor (const juce::Slider& slider)
{
    // Matches by address. Any other slider falls through to glowIntensity, so this is only
    // meaningful for the five members.
    if (&slider == &primaryHueSlider)
        return values.primaryHue;
    if (&slider == &secondaryHueSlider)
        return values.secondaryHue;
    if (&slider == &primarySaturationSlider)
        return values.primarySaturationScale;
    if (&slider == &secondarySaturationSlider)
        return values.secondarySaturationScale;
    return values.glowIntensity;
}

void ThemeOverlayPanel::setStyle (const ThemeOverlayStyle& newStyle)
{
    style = newStyle;

    for (auto* button : {resetButton.get(), cancelButton.get(), okButton.get()})
        button->setStyle (style.buttonStyle);

    // There is no equality check: a new style can change the card's size and rows, so layout is
    // always redone.
    resized();
    repaint();
}

void ThemeOverlayPanel::setValues (float newPrimaryHue, float newSecondaryHue,
                                   float newPrimarySaturationScale, float newSecondarySaturationScale,
                                   bool newGlowEnabled, float newGlowIntensity)
{
    values = {newPrimaryHue,  newSecondaryHue, newPrimarySaturationScale, newSecondarySaturationScale,
              newGlowEnabled, newGlowIntensity};
    // Unlike reset, this updates the controls silently and does not call onPreview.
    showValues();
    repaint();
}

void ThemeOverlayPanel::reset()
{
    // Returns values to its default state, which the header describes as the default theme. Unlike
    // setValues, this counts as an edit and is previewed.
    values = {};
    showValues();
    notifyPreview();
}

void ThemeOverlayPanel::showValues()
{
    primaryHueSlider.setValue (values.primaryHue, juce::dontSendNotification);
    secondaryHueSlider.setValue (values.secondaryHue, juce::dontSendNotification);
    primarySaturationSlider.setValue (values.primarySaturationScale, juce::dontSendNotification);
    secondarySaturationSlider.setValue (values.secondarySaturationScale, juce::dontSendNotification);
    glowIntensitySlider.setValue (values.glowIntensity, juce::dontSendNotification);
    glowToggle.setToggleState (values.glowEnabled, juce::dontSendNotification);
    // Setting the toggle silently skips its onClick, so the slider's enabled state is synced here.
    updateGlowSliderEnabled();
}

void ThemeOverlayPanel::updateGlowSliderEnabled()
{
    glowIntensitySlider.setEnabled (values.glowEnabled);
}

void ThemeOverlayPanel::notifyPreview()
{
    // Repaints because the swatches, value texts and painted thumbs all come from values.
    repaint();
    report (onPreview);
}

void ThemeOverlayPanel::report (const ValuesCallback& callback) const
{
    // A callback that is not set is skipped.
    if (callback != nullptr)
        callback (values.primaryHue, values.secondaryHue, values.primarySaturationScale,
                  values.secondarySaturationScale, values.glowEnabled, values.glowIntensity);
}

ThemeOverlayPanel::Rows ThemeOverlayPanel::layoutRows() const
{
    // Rows are cut from the top of the card's inset content. With rowHeight 20, gap 8, inset 24
    // and button height 28, they use 12 × 20 + 8 × 8 + 10 + 28 = 342 px, which is the 390 px card
    // height from resized minus 2 × 24.
    const int r = style.rowHeight, g = style.gap;
    auto content = cardBounds.reduced (style.contentInset);
    Rows rows;

    // take returns the rows it removes and skip discards them. Once content is used up,
    // removeFromTop yields zero-height rectangles.
    auto take = [&content] (int height) { return content.removeFromTop (height); };
    auto skip = [&content] (int height) { content.removeFromTop (height); };

    rows.title = take (r);
    skip (g);

    // The first four label and slider pairs. The glow toggle row sits between these and the glow
    // amount pair.
    for (int i = 0; i < 4; ++i)
    {
        rows.labels[i] = take (r);
        skip (2);
        rows.sliders[i] = take (r);
        skip (g);
    }

    rows.glow = take (r);
    skip (g);
    rows.labels[4] = take (r);
    skip (2);
    rows.sliders[4] = take (r);
    skip (2 * g);
    rows.buttons = take (style.buttonHeight);
    return rows;
}

void ThemeOverlayPanel::resized()
{
    const int r = style.rowHeight, g = style.gap, p = style.contentInset;
    // Rows, gaps and inset as counted in layoutRows, plus a constant. With rowHeight 20 this gives
    // 390 px.
    const int cardHeight = style.buttonHeight + 11 * r + 8 * g + 2 * p + 30;
    // The card is centred in the overlay.
    cardBounds = {(getWidth() - style.cardWidth) / 2, (getHeight() - cardHeight) / 2, style.cardWidth,
                  cardHeight};

    const auto rows = layoutRows();
    juce::Slider* sliders[] = {&primaryHueSlider, &secondaryHueSlider, &primarySaturationSlider,
                               &secondarySaturationSlider, &glowIntensitySlider};

    for (int i = 0; i < 5; ++i)
        sliders[i]->setBounds (rows.sliders[i]);

    // The toggle covers the rightmost controlWidth px of the glow row, where paintLabelRows draws
    // the box.
    glowToggle.setBounds (rows.glow.withLeft (rows.glow.getRight() - style.controlWidth));

    auto buttonRow = rows.buttons;
    // Three equal widths, with OK taking any remainder. For example, 272 px with a gap of 4 gives
    // (272 − 8) / 3 = 88 px for each button.
    const int buttonWidth = (buttonRow.getWidth() - 2 * style.buttonGap) / 3;
    resetButton->setBounds (buttonRow.removeFromLeft (buttonWidth));
    buttonRow.removeFromLeft (style.buttonGap);
    cancelButton->setBounds (buttonRow.removeFromLeft (buttonWidth));
    buttonRow.removeFromLeft (style.buttonGap);
    okButton->setBounds (buttonRow);

    updateGlowSliderEnabled();
}

void ThemeOverlayPanel::mouseDown (const juce::MouseEvent& e)
{
    // Clicks inside the card that miss a control do nothing.
    if (! cardBounds.contains (e.getPosition()) && onCancel != nullptr)
        onCancel();
}

void ThemeOverlayPanel::paint (juce::Graphics& g)
{
    paintCard (g);
    const auto rows = layoutRows();

    g.setColour (style.titleColour);
    g.setFont (style.titleFont);
    g.drawText ("Customize Colors", rows.title, juce::Justification::centredLeft, true);

    paintLabelRows (g, rows);
    paintSliders (g);
}

void ThemeOverlayPanel::paintCard (juce::Graphics& g) const
{
    const auto card = cardBounds.toFloat();
    g.setColour (style.cardColour);
    g.fillRoundedRectangle (card, style.cornerRadius);
    g.setColour (style.borderColour);
    // Inset by half the stroke so the border lies entirely inside the filled card.
    g.drawRoundedRectangle (card.reduced (style.borderWidth / 2.0f), style.cornerRadius, style.borderWidth);
}

void ThemeOverlayPanel::paintLabelRows (juce::Graphics& g, const Rows& rows) const
{
    const int control = style.controlWidth;

    auto drawLabel = [&] (const juce::String& text, juce::Rectangle<int> row, juce::Colour colour)
    {
        g.setColour (colour);
        g.setFont (style.labelFont);
        // Labels stop short of the control column. A 272 px row gives min(100, 272 − 20 − 4) = 100
        // px.
        g.drawText (text, row.withWidth (juce::jmin (labelWidth, row.getWidth() - control - 4)),
                    juce::Justification::centredLeft, true);
    };

    auto drawValue = [&] (float value, juce::Rectangle<int> row, juce::Colour colour)
    {
        g.setColour (colour);
        g.setFont (style.valueFont);
        // Values are right-aligned in the last controlWidth + 10 px of the label row.
        g.drawText (formatValue (value), row.withLeft (row.getRight() - (control + 10)),
                    juce::Justification::centredRight, false);
    };

    auto drawSwatch = [&] (float hue, juce::Rectangle<int> row)
    {
        // An 18 px swatch starts 1 px inside the control column. Saturation and brightness are
        // fixed, so only the hue varies.
        const juce::Rectangle<float> swatch ((float) (row.getRight() - control + 1), (float) (row.getY() + 1),
                                             18.0f, (float) (row.getHeight() - 2));
        g.setColour (juce::Colour::fromHSV (hue, 0.6f, 0.9f, 1.0f));
        g.fillRoundedRectangle (swatch, style.trackRadius);
    };

    drawLabel ("Primary Hue", rows.labels[0], style.labelColour);
    drawSwatch (values.primaryHue, rows.labels[0]);
    drawLabel ("Secondary Hue", rows.labels[1], style.labelColour);
    drawSwatch (values.secondaryHue, rows.labels[1]);

    drawLabel ("Primary Sat", rows.labels[2], style.labelColour);
    drawValue (values.primarySaturationScale, rows.labels[2], style.valueColour);
    drawLabel ("Secondary Sat", rows.labels[3], style.labelColour);
    drawValue (values.secondarySaturationScale, rows.labels[3], style.valueColour);

    drawLabel ("Glow", rows.glow, style.labelColour);
    // The 16 px box drawn under the invisible toggle. The inner square shows that glow is enabled.
    const juce::Rectangle<float> box ((float) (rows.glow.getRight() - control + 2),
                                      (float) (rows.glow.getY() + 2), 16.0f, 16.0f);
    g.setColour (style.trackColour);
    g.fillRoundedRectangle (box, style.trackRadius);

    if (values.glowEnabled)
    {
        g.setColour (style.thumbColour);
        g.fillRoundedRectangle (box.reduced (3.0f), 2.0f);
    }

    auto dimmed = [this] (juce::Colour colour)
    { return values.glowEnabled ? colour : colour.withAlpha (dimmedAlpha); };
    drawLabel ("Glow Amount", rows.labels[4], dimmed (style.labelColour));
    drawValue (values.glowIntensity, rows.labels[4], dimmed (style.valueColour));
}

void ThemeOverlayPanel::paintSliders (juce::Graphics& g) const
{
    // A zero-height rectangle at the slider's vertical centre, inset by trackInset at both ends.
    auto span = [] (const juce::Slider& slider)
    {
        const auto b = slider.getBounds().toFloat();
        return juce::Rectangle<float> (b.getX() + trackInset, b.getCentreY(), b.getWidth() - 2 * trackInset,
                                       0.0f);
    };

    auto drawThumb = [&] (const juce::Slider& slider)
    {
        const auto s = span (slider);
        // For example, a saturation value of 1.0 in 0.25..2 gives 0.75 / 1.75 ≈ 0.43 of the span.
        // On a 264 px span that puts the thumb about 113 px from its start.
        const auto proportion =
            (slider.getValue() - slider.getMinimum()) / (slider.getMaximum() - slider.getMinimum());
        const float t = s.getX() + (float) proportion * s.getWidth();
        const auto thumb = juce::Rectangle<float> (thumbDiameter, thumbDiameter).withCentre ({t, s.getY()});
        g.setColour (style.thumbColour);
        g.fillEllipse (thumb);
        g.setColour (style.borderColour);
        g.drawEllipse (thumb, 1.0f);
    };

    for (const auto* slider : {&primaryHueSlider, &secondaryHueSlider})
    {
        const auto s = span (*slider);
        // The hue strip is split into 36 fixed hues. Each segment is drawn 1 px wider than its
        // share so fractional positions leave no seams.
        const float segment = s.getWidth() / (float) hueSegments;

        for (int i = 0; i < hueSegments; ++i)
        {
            g.setColour (juce::Colour::fromHSV ((float) i / (float) hueSegments, 0.7f, 0.85f, 1.0f));
            g.fillRect (s.getX() + (float) i * segment, s.getY() - 3.0f, segment + 1.0f, 6.0f);
        }

        drawThumb (*slider);
    }

    for (const auto* slider : {&primarySaturationSlider, &secondarySaturationSlider, &glowIntensitySlider})
    {
        // With glow off, the amount slider is disabled and its track and thumb are not drawn at
        // all.
        if (slider == &glowIntensitySlider && ! values.glowEnabled)
            continue;

        const auto s = span (*slider);
        g.setColour (style.trackColour);
        g.fillRoundedRectangle (s.getX(), s.getY() - 2.0f, s.getWidth(), 4.0f, 2.0f);
        drawThumb (*slider);
    }
}

ThemeOverlayStyle makeThemeOverlayStyle()
{
    // Colours, fonts, radii, strokes and spacing come from the design tokens. Inset, card width,
    // row, control and button sizes are set as fixed numbers.
    const auto& colours = palette();

    ThemeOverlayStyle style;
    style.cardColour = colours.background;
    style.borderColour = colours.divider;
    style.cornerRadius = radii()[7];
    style.borderWidth = strokes()[1];
    style.contentInset = 24;
    style.cardWidth = 320;
    style.titleColour = colours.text;
    style.titleFont = makeTextStyle (headingStyle).font;
    style.labelColour = colours.textMuted;
    style.labelFont = makeTextStyle (captionStyle).font;
    style.valueColour = colours.text;
    style.valueFont = makeTextStyle (captionStyle).font;
    style.trackColour = colours.outline;
    style.thumbColour = colours.text;
    style.rowHeight = 20;
    style.gap = spacing()[7];
    style.controlWidth = 20;
    style.trackRadius = radii()[1];
    style.buttonStyle = makeDialogButtonStyle();
    style.buttonHeight = 28;
    style.buttonGap = spacing()[6];
    return style;
}
} // namespace ui_core
