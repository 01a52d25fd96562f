/*
 * Checks on the real screen that widgets repaint when their enabled state changes. For each of six
 * widgets, the test puts it on a black backing in a test window, waits until the server shows it
 * drawn, and keeps that grab as the enabled look. It then disables and re-enables first the widget
 * and then the backing. Each time it waits for the area to differ strongly from that look, and
 * then to match it again almost exactly.
 */
#include "DisplayParameters.h"
#include "ScreenPixels.h"
#include "ThemeFixture.h"
#include "UserInput.h"
#include "WidgetTestSupport.h"
#include "ui_core/displays/SmoothingDisplay.h"
#include "ui_core/tokens/Typography.h"
#include "ui_core/widgets/InlineComboBox.h"
#include "ui_core/widgets/NumberBox.h"
#include "ui_core/widgets/Rotary3DKnob.h"
#include "ui_core/widgets/TextButton.h"
#include "ui_core/widgets/TextLabel.h"

#include <gtest/gtest.h>

// What the X server shows of a widget whose enabled state changes. JUCE's setEnabled does not repaint, so
// every widget that draws its enabled state must repaint by itself, also when an ancestor is the one
// switched.

using namespace ui_core;

namespace
{
/** A black backing for the widget, so that what the widget draws stands out. */
struct Backing final : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

// Indexes 0 to 4 pick one widget each and any other index gives the text button; the order matches
// the names array in the test.
std::unique_ptr<juce::Component> makeWidget (int index, ParameterHost& host)
{
    switch (index)
    {
        case 0:
        {
            auto label = std::make_unique<TextLabel> ("Caption");
            TextLabel::Style style;
            style.font = interFont (3, 20.0f);
            style.textColour = juce::Colours::white;
            style.disabledTextColour = juce::Colours::darkgrey;
            label->setStyle (style);
            return label;
        }
        case 1:
        {
            auto box = std::make_unique<InlineComboBox> ("Mode");
            box->setStyle (makeComboStyle());
            box->addItem ("tfunc", 1);
            box->setSelectedId (1);
            return box;
        }
        case 2:
        {
            // The display reads the "smoothing" parameter from the host's state, so the host must
            // outlive it; it is declared before the loop.
            auto display = std::make_unique<SmoothingDisplay> (host.state, "smoothing");
            DisplayStyle style;
            style.valueFont = interFont (3, 16.0f);
            display->setStyle (style);
            return display;
        }
        case 3:
        {
            auto box = std::make_unique<NumberBox> ("X Lag");
            box->setStyle (makeNumberBoxStyle());
            return box;
        }
        case 4:
        {
            auto knob = std::make_unique<Rotary3DKnob>();
            knob->setStyle (makeKnobStyle());
            knob->setValue (5.0);
            return knob;
        }
        default:
        {
            auto button = std::make_unique<TextButton> ("okBtn");
            button->setText ("OK");
            button->setStyle (makeDialogButtonStyle());
            return button;
        }
    }
}

class WidgetScreens : public DefaultTheme
{
};
} // namespace

TEST_F (WidgetScreens, EnabledStateShowsWhenTheWidgetOrAnAncestorIsSwitched)
{
    ParameterHost host{widget_test::displayParameterLayout()};
    const char* const names[] = {"label", "combo box", "value display", "number box", "knob", "text button"};

    for (int index = 0; index < (int) std::size (names); ++index)
    {
        SCOPED_TRACE (names[index]);
        Backing backing;
        backing.setSize (160, 80);
        auto widget = makeWidget (index, host);
        widget->setBounds (10, 10, 140, 60);
        backing.addAndMakeVisible (*widget);
        user_input::TestWindow window (backing);
        widget_test::parkPointer();

        const auto area = widget->getBounds();
        // A cleared image of the widget's size, all black like the backing; a channel difference
        // above 100 from it means the widget has drawn.
        const juce::Image nothing (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
        ASSERT_TRUE (screen_pixels::waitUntilShown (
            backing, area,
            [&] (const juce::Image& image)
            { return screen_pixels::largestChannelDifference (image, nothing) > 100; }))
            << "the widget is drawn";
        // The enabled reference is grabbed from the screen only after the widget is known to be
        // drawn.
        const auto enabledLook = screen_pixels::grab (backing, area);

        // Back to enabled allows a difference of 2 at most, while disabled must differ by at least
        // 40, so nothing in between passes either check.
        const auto looksAsEnabled = [&] (const juce::Image& image)
        { return screen_pixels::largestChannelDifference (image, enabledLook) <= 2; };
        const auto looksDisabled = [&] (const juce::Image& image)
        { return screen_pixels::largestChannelDifference (image, enabledLook) >= 40; };

        // Twice: the server's first exposure of the new window may repaint it all once, late.
        for (int round = 0; round < 2; ++round)
            for (juce::Component* switched : {widget.get(), static_cast<juce::Component*> (&backing)})
            {
                SCOPED_TRACE (switched == &backing ? "the backing switched" : "the widget switched");
                switched->setEnabled (false);
                EXPECT_TRUE (screen_pixels::waitUntilShown (backing, area, looksDisabled));
                switched->setEnabled (true);
                EXPECT_TRUE (screen_pixels::waitUntilShown (backing, area, looksAsEnabled));
            }
    }
}
