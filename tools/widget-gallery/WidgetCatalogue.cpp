/*
 * Supplies the sheet's widget section: a state row per toolkit widget, followed by showcase rows
 * of whole panels and overlays. Each factory builds a fresh widget, styles it from the current
 * tokens and gives it a fixed size. It then drives the widget into the requested state, either
 * through synthetic mouse events (hover, press), through direct setters (button state, enabled,
 * text editing) or through a display's activation hook. A factory returns nullptr for any state
 * its widget does not have, so that cell stays empty. The sheet renders each widget as it is
 * added, so the row order in addWidgetSection and the theme active at the call decide what
 * appears.
 */
#include "WidgetCatalogue.h"

#include "editor/EditorStyles.h"

#include "processor/Parameters.h"
#include "ui_core/widgets/ComboBoxPopupLookAndFeel.h"
#include "ui_core/tokens/DesignTokens.h"
#include "ui_core/widgets/InlineComboBox.h"
#include "ui_core/widgets/NumberBox.h"
#include "ui_core/widgets/Rotary3DKnob.h"
#include "ui_core/displays/ScaleDisplay.h"
#include "ui_core/displays/SmoothingDisplay.h"
#include "ui_core/widgets/TextButton.h"
#include "ui_core/widgets/TextEditor.h"
#include "ui_core/widgets/TextLabel.h"
#include "ui_core/overlays/ThemeOverlayPanel.h"
#include "ui_core/tokens/ThemeSettings.h"
#include "ui_core/overlays/WarningOverlayPanel.h"
#include "ui_panels/ScaleControlsPanel.h"
#include "ui_panels/SmoothingControlsPanel.h"

namespace gallery
{
namespace
{
    using State = WidgetState;
    using ComponentPtr = std::unique_ptr<juce::Component>;

    const char* const playIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
        <path d="M7 4.5v15a1 1 0 0 0 1.5.86l12-7.5a1 1 0 0 0 0-1.72l-12-7.5A1 1 0 0 0 7 4.5z" fill="#000"/></svg>)";

    // Two rings and a dot in the logo's 6.35 unit space, one shape per layer.
    const char* const logoLayers[] = {
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 6.35 6.35"><circle cx="3.175" cy="3.175" r="3" fill="#000"/></svg>)",
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 6.35 6.35"><circle cx="3.175" cy="3.175" r="2.2" fill="#000"/></svg>)",
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 6.35 6.35"><circle cx="3.175" cy="3.175" r="1.8" fill="#000"/></svg>)",
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 6.35 6.35"><path d="M1.6 4.2 Q3.175 0.8 4.75 4.2" stroke="#000" stroke-width="0.45" fill="none"/></svg>)",
    };

    const char* const warningMessage =
        "Quenmark Probe (QMP) extracts nonlinear transfer functions by probing "
        "before/after the device under test (DUT). Sidechain must be connected to "
        "use the probe.";
    const char* const warningInstructions =
        "- Place QMP immediately after the DUT to read the output.\n- Route QMP "
        "sidechain to read the DUT input.\n- Pass audio (e.g. a 0dB sine wave) "
        "through the device to begin probing.";

    // Builds a left-button event in which the target is both the event component and the
    // originating component. Event time and mouse-down time are both now, and the down position
    // equals the position. Pressure is the default, and orientation, rotation and tilt are zero.
    juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position, int clicks = 1,
                                 bool dragged = false)
    {
        const auto now = juce::Time::getCurrentTime();
        return {juce::Desktop::getInstance().getMainMouseSource(),
                position,
                juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                juce::MouseInputSource::defaultPressure,
                0.0f,
                0.0f,
                0.0f,
                0.0f,
                &target,
                &target,
                now,
                position,
                now,
                clicks,
                dragged};
    }

    void hover (juce::Component& c)
    {
        // The event is placed at the widget's centre, so widgets that hit-test the pointer see it
        // inside.
        c.mouseEnter (mouseEvent (c, c.getLocalBounds().getCentre().toFloat()));
    }

    void press (juce::Component& c)
    {
        // The enter comes before the down, so widgets that track hover see the same sequence a
        // real click produces.
        hover (c);
        c.mouseDown (mouseEvent (c, c.getLocalBounds().getCentre().toFloat()));
    }

    /** Puts a juce::Button into a state the way its mouse handling would. */
    ComponentPtr buttonInState (std::unique_ptr<juce::Button> button, State state)
    {
        // Buttons are given their over/down state directly rather than through mouse events.
        // Editing and active fall through to the default case and return nullptr.
        switch (state)
        {
            case State::hover:
                button->setState (juce::Button::buttonOver);
                break;
            case State::pressed:
                button->setState (juce::Button::buttonDown);
                break;
            case State::toggled:
                // Clicking must be set to toggle before setToggleState, so the button treats the
                // on state as a toggle.
                button->setClickingTogglesState (true);
                button->setToggleState (true, juce::dontSendNotification);
                break;
            case State::disabled:
                button->setEnabled (false);
                break;
            case State::normal:
                break;
            default:
                return nullptr;
        }
        return button;
    }

    ComponentPtr knob (State state, int size)
    {
        auto k = std::make_unique<ui_core::Rotary3DKnob>();
        k->setStyle (ui_core::makeKnobStyle());
        k->getTextEntry().setStyle (ui_core::makeKnobEntryStyle());
        // Range from -36 to 36 in 0.1 steps. The value 12.5 is set without notification, so no
        // listeners fire while the gallery builds the knob.
        k->setRange (-36.0, 36.0, 0.1);
        k->setValue (12.5, juce::dontSendNotification);
        k->setSize (size, size);

        switch (state)
        {
            case State::normal:
                break;
            case State::hover:
                hover (*k);
                break;
            case State::pressed:
                press (*k);
                break;
            case State::disabled:
                k->setEnabled (false);
                break;
            case State::editing:
                // The knob's text entry is opened directly, as if the user had started typing a
                // value.
                k->getTextEntry().tryStart();
                break;
            default:
                return nullptr;
        }
        return k;
    }

    ComponentPtr numberBox (State state)
    {
        auto box = std::make_unique<ui_core::NumberBox> ("Lag X");
        box->setStyle (ui_core::makeNumberBoxStyle());
        box->setRange (-2048.0, 2048.0, 1.0);
        box->setValue (128.0, juce::dontSendNotification);
        box->setSize (80, 40);

        switch (state)
        {
            case State::normal:
                break;
            case State::hover:
                hover (*box);
                break;
            case State::pressed:
                press (*box);
                // After a press at the centre of the 80 x 40 box, which is (40, 20), this sends a
                // drag to (40, 10), 10 px upward, so the box is shown mid-drag.
                box->mouseDrag (mouseEvent (*box, {40.0f, 10.0f}, 1, true));
                break;
            case State::disabled:
                box->setEnabled (false);
                break;
            case State::editing:
                box->startTextEditing();
                break;
            default:
                return nullptr;
        }
        return box;
    }

    ComponentPtr dialogButton (State state)
    {
        auto button = std::make_unique<ui_core::TextButton> ("okBtn");
        button->setStyle (ui_core::makeDialogButtonStyle());
        button->setText ("Save");
        button->setSize (88, 28);
        return buttonInState (std::move (button), state);
    }

    ComponentPtr iconButton (State state)
    {
        auto button = std::make_unique<ui_core::IconButton> ("playBtn");
        button->setIcon (playIcon);
        button->setStyle (editor_styles::makeTransportButtonStyle());
        button->setSize (40, 40);
        return buttonInState (std::move (button), state);
    }

    ComponentPtr logoButton (State state)
    {
        // The logo has no toggled or disabled picture. Editing and active also end up as nullptr,
        // through buttonInState's default case.
        if (state == State::toggled || state == State::disabled)
            return nullptr;

        auto logo = std::make_unique<ui_core::MultiLayerLogoButton> ("logoBtn");
        // Each SVG string is parsed into a Drawable and assigned to the layer with the same index.
        // rebuildLayers then runs after the style is set.
        for (size_t i = 0; i < std::size (logoLayers); ++i)
            logo->setLayer (i, juce::Drawable::createFromSVG (*juce::parseXML (logoLayers[i])));
        logo->setStyle (editor_styles::makeLogoStyle());
        logo->rebuildLayers();
        logo->setSize (68, 68);
        return buttonInState (std::move (logo), state);
    }

    ComponentPtr label (State state)
    {
        // A label only has an enabled and a disabled look.
        if (state != State::normal && state != State::disabled)
            return nullptr;

        auto l = std::make_unique<ui_core::TextLabel> ("Latency");
        l->setStyle (ui_core::makeLabelStyle());
        l->setSize (100, l->getIdealHeight());
        // Enabled only for the normal state, so the disabled state is the one with the label
        // disabled.
        l->setEnabled (state == State::normal);
        return l;
    }

    ComponentPtr comboBox (State state)
    {
        if (state != State::normal && state != State::hover && state != State::disabled)
            return nullptr;

        auto box = std::make_unique<ui_core::InlineComboBox> ("Algo");
        box->addItem ("Mean", 1);
        box->addItem ("ODR", 2);
        // Item id 2 is selected, so the box shows "ODR" rather than its first item.
        box->setSelectedId (2);
        box->setStyle (ui_core::makeComboStyle());
        box->setSize (70, 40);

        if (state == State::hover)
            hover (*box);
        box->setEnabled (state != State::disabled);
        return box;
    }

    /** A popup menu drawn by the look-and-feel that the combo boxes and the editor's menus use. */
    class MenuPicture : public juce::Component
    {
    public:
        MenuPicture (const ui_core::PopupMenuStyle& style, int highlightedRow, bool lastRowInactive)
            : highlighted (highlightedRow)
            , inactiveLast (lastRowInactive)
        {
            lookAndFeel.setStyle (style);
            // Three 24 px rows plus 4 px of padding above and below: 3 * 24 + 8 = 80 px high.
            setSize (130, 3 * rowHeight + 8);
        }

        void paint (juce::Graphics& g) override
        {
            lookAndFeel.drawPopupMenuBackground (g, getWidth(), getHeight());
            const char* const texts[] = {"Mean", "ODR", "Strong grid"};

            // Row 0 is drawn ticked as the current choice, and the highlight follows
            // highlightedRow, where -1 highlights nothing. With inactiveLast set, row 2 is drawn
            // inactive, which is how the disabled column shows a greyed item.
            for (int row = 0; row < 3; ++row)
                lookAndFeel.drawPopupMenuItem (g, {0, 4 + row * rowHeight, getWidth(), rowHeight}, false,
                                               ! (inactiveLast && row == 2), row == highlighted, row == 0,
                                               false, texts[row], {}, nullptr, nullptr);
        }

    private:
        static constexpr int rowHeight = 24;
        ui_core::ComboBoxPopupLookAndFeel lookAndFeel;
        int highlighted;
        bool inactiveLast;
    };

    StateFactory menu (std::function<ui_core::PopupMenuStyle()> makeStyle)
    {
        // makeStyle is called each time a picture is built, so the menu takes its style from the
        // theme current at that moment.
        return [makeStyle] (State state) -> ComponentPtr
        {
            switch (state)
            {
                // The normal state has no highlight, the hover state highlights row 1, and the
                // disabled state greys the last row. The other states give no picture.
                case State::normal:
                    return std::make_unique<MenuPicture> (makeStyle(), -1, false);
                case State::hover:
                    return std::make_unique<MenuPicture> (makeStyle(), 1, false);
                case State::disabled:
                    return std::make_unique<MenuPicture> (makeStyle(), -1, true);
                default:
                    return nullptr;
            }
        };
    }

    ComponentPtr textEditor (State state)
    {
        // Only the normal, disabled and editing states produce an editor.
        if (state == State::hover || state == State::pressed || state == State::toggled ||
            state == State::active)
            return nullptr;

        auto editor = std::make_unique<ui_core::TextEditor> ("artistNameEditor");
        editor->setStyle (ui_core::makeTextEditorStyle());
        editor->setSize (140, 28);
        editor->setText ("Vantorel Labs", false);

        if (state == State::editing)
            editor->setHighlightedRegion ({0, 8});
        editor->setEnabled (state != State::disabled);
        return editor;
    }

    /** A display on its own, or hovered, pressed, disabled or activated as its owner would see it. */
    template <typename Display>
    ComponentPtr displayInState (std::unique_ptr<Display> display, State state)
    {
        // Works for any display type that provides isPopupHovered and checkActivation. Toggled and
        // editing return nullptr.
        switch (state)
        {
            case State::normal:
                break;
            case State::hover:
                hover (*display);
                break;
            case State::pressed:
                press (*display);
                break;
            case State::disabled:
                display->setEnabled (false);
                break;
            case State::active:
                // The hook is made to always report its popup as hovered, and activation is
                // checked straight away, so the display switches to its active look without a real
                // popup.
                display->isPopupHovered = [] { return true; };
                display->checkActivation();
                break;
            default:
                return nullptr;
        }
        return display;
    }

    StateFactory scaleDisplay (juce::AudioProcessorValueTreeState& parameters)
    {
        // The parameter tree is captured by reference, so it must outlive every call of this
        // factory. The display reads the scaleX and scaleY parameters, which main sets to -6 and
        // 12.
        return [&parameters] (State state)
        {
            auto display =
                std::make_unique<ui_core::ScaleDisplay> (parameters, params::scaleX, params::scaleY);
            display->setStyle (editor_styles::makeScaleDisplayStyle());
            display->setSize (120, 40);
            return displayInState (std::move (display), state);
        };
    }

    StateFactory smoothingDisplay (juce::AudioProcessorValueTreeState& parameters)
    {
        return [&parameters] (State state)
        {
            // Bound to the smoothing parameter, which main sets to 64.
            auto display = std::make_unique<ui_core::SmoothingDisplay> (parameters, params::smoothing);
            display->setStyle (editor_styles::makeSmoothingDisplayStyle());
            display->setSize (72, 40);
            return displayInState (std::move (display), state);
        };
    }

    /** The tooltip line showing the tooltip of a control under the mouse. The line looks the text up
        under the system pointer, so the "control" here is a tooltip client covering the whole screen. */
    class TooltipLineDemo : public juce::Component
    {
    public:
        TooltipLineDemo()
        {
            control.setTooltip ("Smoothing - Transfer function smoothing window size.");
            // The control's bounds span 40000 px around the origin, so whatever the system
            // pointer's position, it falls inside the control and the line finds its tooltip.
            control.setBounds (-20000, -20000, 40000, 40000);
            control.setVisible (true);
            line.setStyle (editor_styles::makeTooltipLineStyle());
            line.setWatchedComponent (&control);
            addAndMakeVisible (line);
            setSize (400, 26);
            line.setBounds (getLocalBounds());
            // Runs the message loop for 250 ms, so the line's timer can fire and pick up the
            // tooltip text before the demo is rendered.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (
                250); // a few lookups of the line's timer
        }

    private:
        // control is declared before line, so it is constructed first and destroyed after the line
        // that watches it.
        struct Control : juce::Component, juce::SettableTooltipClient
        {
        } control;
        ui_core::TooltipDisplayPanel line;
    };

    ComponentPtr tooltipLine()
    {
        return std::make_unique<TooltipLineDemo>();
    }

    ComponentPtr warningCard()
    {
        auto card = std::make_unique<ui_core::WarningOverlayPanel>();
        card->setStyle (ui_core::makeWarningStyle());
        card->setTitle ("Sidechain Disconnected");
        card->setMessage (warningMessage);
        card->setInstructions (warningInstructions);
        // The height is read only after the title, message and instructions are set, because the
        // ideal height depends on that text.
        card->setSize (400, card->getIdealHeight());
        return card;
    }

    ComponentPtr themeOverlay (bool glowEnabled)
    {
        auto overlay = std::make_unique<ui_core::ThemeOverlayPanel>();
        overlay->setStyle (ui_core::makeThemeOverlayStyle());
        const auto& theme = ui_core::ThemeSettings::get().values();
        // The hues and saturation scales come from the current theme, but the glow flag comes from
        // the argument, so the overlay can be shown with glow off in either theme.
        overlay->setValues (theme.primaryHue, theme.secondaryHue, theme.primarySaturationScale,
                            theme.secondarySaturationScale, glowEnabled, theme.glowIntensity);
        overlay->setSize (330, 400);
        return overlay;
    }

    ComponentPtr scalePanel()
    {
        auto panel = std::make_unique<ui_panels::ScaleControlsPanel>();
        panel->setStyle (editor_styles::makeScalePanelStyle());
        // The knob values are set without notification: -6 for X and 18 for Y.
        panel->getXKnob().setValue (-6.0, juce::dontSendNotification);
        panel->getYKnob().setValue (18.0, juce::dontSendNotification);
        return panel;
    }

    ComponentPtr smoothingPanel()
    {
        auto panel = std::make_unique<ui_panels::SmoothingControlsPanel>();
        panel->setStyle (editor_styles::makeSmoothingPanelStyle());
        panel->getKnob().setValue (64.0, juce::dontSendNotification);
        return panel;
    }

    ComponentPtr strip()
    {
        auto bar = std::make_unique<ui_panels::HorizontalStrip>();
        bar->setStyle (editor_styles::makeBarStripStyle());
        bar->setSize (360, 48);
        return bar;
    }
} // namespace

void addWidgetSection (GallerySheet& sheet, const juce::String& title,
                       juce::AudioProcessorValueTreeState& parameters)
{
    // A deeper background than the plot section's, and the state-name heading is on by default.
    sheet.addSection (title, ui_core::palette().backgroundDeep);

    sheet.addStateRow ("Rotary3DKnob 64 px", [] (State s) { return knob (s, 64); });
    sheet.addStateRow ("Rotary3DKnob 40 px", [] (State s) { return knob (s, 40); });
    sheet.addStateRow ("NumberBox", numberBox);
    sheet.addStateRow ("TextButton (dialog)", dialogButton);
    sheet.addStateRow ("IconButton", iconButton);
    sheet.addStateRow ("MultiLayerLogoButton", logoButton);
    sheet.addStateRow ("TextLabel", label);
    sheet.addStateRow ("InlineComboBox", comboBox);
    // This combo-box popup takes the popup member of the combo style, while the next row uses the
    // editor's menu style.
    sheet.addStateRow ("Popup menu (combo box)", menu ([] { return ui_core::makeComboStyle().popup; }));
    sheet.addStateRow ("Popup menu (editor menus)", menu (ui_core::makeMenuStyle));
    sheet.addStateRow ("TextEditor", textEditor);
    sheet.addStateRow ("ScaleDisplay", scaleDisplay (parameters));
    sheet.addStateRow ("SmoothingDisplay", smoothingDisplay (parameters));

    // The showcase rows follow the state rows, so they show the same theme. The tooltip demo runs
    // its dispatch loop while this row is added.
    sheet.addShowcaseRow ({{"ScaleControlsPanel", scalePanel},
                           {"SmoothingControlsPanel", smoothingPanel},
                           {"HorizontalStrip", strip},
                           {"TooltipDisplayPanel", tooltipLine}});
    sheet.addShowcaseRow ({{"WarningOverlayPanel", warningCard},
                           {"ThemeOverlayPanel", [] { return themeOverlay (true); }},
                           {"ThemeOverlayPanel, glow off", [] { return themeOverlay (false); }}});
}
} // namespace gallery
