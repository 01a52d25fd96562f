/*
 * Builds the editor's bottom control bar, together with the tooltip line and the sidechain
 * warning. createTopPanel creates the controls in a fixed order, then wires each value display to
 * its pop-up panel, applies the styles, and applies the freeze state last, once every control
 * exists. This code sets only sizes; resized places everything, and the display callbacks call it
 * again whenever a panel shows or hides. styleControlBar can be rerun on its own, so a theme
 * change restyles the bar without rebuilding it.
 */
#include "editor/EditorArtwork.h"
#include "editor/EditorStyles.h"
#include "editor/PluginProcessorEditor.h"

#include "processor/Parameters.h"
#include "ui_core/tokens/DesignTokens.h"
#include "ui_core/widgets/IconRecolouring.h"
#include "update/AppVersion.h"

#include <cmath>

namespace
{
// The bar's layout uses the same button size, so these two values have to agree.
constexpr int transportButtonSize = 43;
// Height of every control in the bar's row, matching the row height that resized gives them.
constexpr int barControlHeight = 50;
// The square logo matches the 68-pixel full bar height in the layout.
constexpr int logoSize = 68;

const char* const warningTitle = "Sidechain Disconnected";
const char* const warningMessage =
    "Quenmark Probe (QMP) extracts nonlinear transfer functions by probing before/after the device "
    "under test (DUT). Sidechain must be connected to use the probe.";
const char* const warningInstructions =
    "- Place QMP immediately after the DUT to read the output.\n"
    "- Route QMP sidechain to read the DUT input.\n"
    "- Pass audio (e.g. a 0dB sine wave) through the device to begin probing.";

// Rounded up so that a fractional text width never leaves a box one pixel short, which would clip
// the last glyph.
int roundedUpWidth (const juce::Font& font, const juce::String& text)
{
    return (int) std::ceil (font.getStringWidthFloat (text));
}

/** Wide enough for the caption (which the boxes draw in capitals) and for a reference value, padded on
    both sides. */
template <typename Style>
int boxWidth (const Style& style, const juce::String& caption, const juce::String& referenceValue)
{
    // Takes the wider of the capitalised caption and the reference value, then adds paddingX on
    // both sides; for example, widths of 30.2 and 41.6 round up to 31 and 42, and with a paddingX
    // of 6 the box is 54 wide.
    return juce::jmax (roundedUpWidth (style.captionFont, caption.toUpperCase()),
                       roundedUpWidth (style.valueFont, referenceValue)) +
           2 * style.paddingX;
}

// Everything one captioned combo box needs; the reference item only sizes the box and is never
// selected.
struct ComboSpec
{
    const char* caption;
    juce::StringArray items;
    const char* referenceItem;
    const char* tooltip;
    const char* componentID;
};

std::unique_ptr<ui_core::InlineComboBox> makeComboBox (const ComboSpec& spec)
{
    auto box = std::make_unique<ui_core::InlineComboBox> (spec.caption);
    box->setComponentID (spec.componentID);
    box->setStyle (ui_core::makeComboStyle());

    // Combo box IDs start at 1 because 0 means no selection, so item i gets ID i + 1.
    for (int i = 0; i < spec.items.size(); ++i)
        box->addItem (spec.items[i], i + 1);

    // The width is measured with the style set just above, so setStyle has to come first.
    box->setSize (boxWidth (box->getStyle(), spec.caption, spec.referenceItem), barControlHeight);
    box->setTooltip (spec.tooltip);
    return box;
}

/** Boxes that take each other's place keep one width, so the row does not move when they swap. */
void shareWidth (juce::Component& a, juce::Component& b)
{
    // Both components take the wider of the two widths, and each keeps its own height.
    const auto width = juce::jmax (a.getWidth(), b.getWidth());
    a.setSize (width, a.getHeight());
    b.setSize (width, b.getHeight());
}

/** The display reveals the panel above it while the pointer rests on either of them or a knob of the
    panel is held. */
void connectDisplayToPanel (ui_core::ValueDisplay& display, juce::Component& panel,
                            std::function<void()> relayout, std::function<bool()> knobHeld)
{
    // Activation opens the panel only while the display is enabled, but deactivation always hides
    // it; both call relayout because resized places only visible panels. The lambdas hold
    // references to the display and the panel, so both must outlive these callbacks.
    display.onActivate = [&display, &panel, relayout]
    {
        if (display.isEnabled())
        {
            panel.setVisible (true);
            relayout();
        }
    };
    display.onDeactivate = [&panel, relayout]
    {
        panel.setVisible (false);
        relayout();
    };
    // Lets the display keep its panel open while the pointer moves from the display onto the
    // panel.
    display.isPopupHovered = [&panel]
    { return panel.isVisible() && panel.getLocalBounds().contains (panel.getMouseXYRelative()); };
    // A pressed knob keeps the panel up even after the pointer leaves both components.
    display.isPopupBusy = [&panel, knobHeld] { return panel.isVisible() && knobHeld(); };
}
} // namespace

void PluginProcessorEditor::createTopPanel()
{
    barStrip = std::make_unique<ui_panels::HorizontalStrip>();
    barStrip->setComponentID ("barStrip");
    barStrip->setSize (600, 40);
    addAndMakeVisible (*barStrip);

    logoButton = std::make_unique<ui_core::MultiLayerLogoButton> ("logo");
    logoButton->setComponentID ("logo");
    // The six layers are parsed and set by index, bottom first, and rebuildLayers then combines
    // them.
    const auto layers = editor_artwork::logoLayers();
    for (size_t i = 0; i < layers.size(); ++i)
        logoButton->setLayer (i, ui_core::parseSvgIcon (layers[i]));
    logoButton->rebuildLayers();
    logoButton->setSize (logoSize, logoSize);
    // The tooltip ends with the version number from appVersion.
    logoButton->setTooltip ("Vantorel Quenmark Probe v" + juce::String (appVersion));
    addAndMakeVisible (*logoButton);

    // The callbacks need the displays and panels to exist, styling needs every control, and the
    // freeze state is applied only after all of them are built.
    createTransportButtons();
    createScaleControls();
    createLagBoxes();
    createSmoothingControls();
    createComboBoxes();
    installDisplayCallbacks();
    styleControlBar();

    applyFreezeState();
}

void PluginProcessorEditor::createTransportButtons()
{
    auto makeButton = [this] (const char* name, const juce::String& icon, const juce::String& tooltip)
    {
        auto button = std::make_unique<ui_core::IconButton> (name);
        button->setComponentID (name);
        button->setIcon (icon);
        button->setSize (transportButtonSize, transportButtonSize);
        button->setTooltip (tooltip);
        addAndMakeVisible (*button);
        return button;
    };

    playButton =
        makeButton ("play", editor_artwork::playIcon(), "Continuously plot the distortion visualization.");
    freezeButton = makeButton ("freeze", editor_artwork::pauseIcon(), "Capture snapshot of the distortion.");
    // The save button starts with the streaming tooltip; updateSaveButton later replaces it with
    // the one for the actual readiness.
    saveButton = makeButton ("saveTransferFunction", editor_artwork::saveIcon(),
                             saveButtonTooltip (SaveReadiness::streaming));
}

void PluginProcessorEditor::createScaleControls()
{
    scaleDisplay = std::make_unique<ui_core::ScaleDisplay> (parameters, params::scaleX, params::scaleY);
    scaleDisplay->setComponentID ("scaleDisplay");
    scaleDisplay->setSize (122, barControlHeight);
    scaleDisplay->setTooltip ("Scale controls.");
    addAndMakeVisible (*scaleDisplay);

    scalePanel = std::make_unique<ui_panels::ScaleControlsPanel>();
    scalePanel->setComponentID ("scalePanel");
    // Added hidden, since the panel appears only when its display activates, and kept on top so it
    // covers what lies above the display.
    scalePanel->setAlwaysOnTop (true);
    addChildComponent (*scalePanel);
}

void PluginProcessorEditor::createSmoothingControls()
{
    smoothingDisplay = std::make_unique<ui_core::SmoothingDisplay> (parameters, params::smoothing);
    smoothingDisplay->setComponentID ("smoothingDisplay");
    smoothingDisplay->setSize (72, barControlHeight);
    smoothingDisplay->setTooltip ("Apply a smoothing window to tame noisy captures.");
    addAndMakeVisible (*smoothingDisplay);

    smoothingPanel = std::make_unique<ui_panels::SmoothingControlsPanel>();
    smoothingPanel->setComponentID ("smoothingPanel");
    smoothingPanel->setAlwaysOnTop (true);
    addChildComponent (*smoothingPanel);
}

void PluginProcessorEditor::createLagBoxes()
{
    auto makeLagBox = [this] (const char* caption, const char* id, const char* tooltip)
    {
        auto box = std::make_unique<ui_core::NumberBox> (caption);
        box->setComponentID (id);
        // Lag in samples, from 0 to 512 in steps of 0.01.
        box->setRange (0.0, 512.0, 0.01);
        box->setTooltip (tooltip);
        addAndMakeVisible (*box);
        return box;
    };

    xLagBox =
        makeLagBox ("X Lag", "xLagBox", "Sample delay amount - latency compensation for sidechain input.");
    yLagBox = makeLagBox ("Y Lag", "yLagBox", "Sample delay amount - latency compensation for main input.");

    // Both lag boxes share one width, sized for 512.00, the widest value the range allows at two
    // decimals.
    const auto width = boxWidth (ui_core::makeNumberBoxStyle(), "X Lag", "512.00");
    xLagBox->setSize (width, barControlHeight);
    yLagBox->setSize (width, barControlHeight);
}

void PluginProcessorEditor::createComboBoxes()
{
    algorithmBox = makeComboBox ({"Algo",
                                  {"ODR", "Mean"},
                                  "Mean",
                                  "Algorithm used to estimate the transfer function from captured samples.",
                                  "algorithmBox"});
    captureLengthBox = makeComboBox ({"Size",
                                      {"16k", "32k", "64k", "128k"},
                                      "128k",
                                      "Number of samples used to fit the curve. More samples takes longer to "
                                      "capture but considers more context.",
                                      "captureLengthBox"});
    modeBox = makeComboBox ({"Mode",
                             {"tfunc", "time"},
                             "tfunc",
                             "tfunc: X vs Y transfer function plot. time: time-domain scope of both inputs.",
                             "modeBox"});
    timeWindowBox = makeComboBox ({"Size",
                                   {"500", "1k", "2k", "4k", "8k"},
                                   "500",
                                   "Time-domain window length in samples (only used in time mode).",
                                   "timeWindowBox"});

    // Algorithm pairs with mode, and capture length with time window. resized skips hidden combo
    // boxes, so equal widths keep the rest of the row from shifting when one box of a pair
    // replaces the other.
    shareWidth (*algorithmBox, *modeBox);
    shareWidth (*captureLengthBox, *timeWindowBox);

    for (auto* box : {algorithmBox.get(), captureLengthBox.get(), modeBox.get(), timeWindowBox.get()})
        addAndMakeVisible (*box);
}

void PluginProcessorEditor::installDisplayCallbacks()
{
    // Every panel that opens or closes relays out the whole editor.
    auto relayout = [this] { resized(); };

    // The scale panel counts as busy while either of its two knobs is held down.
    connectDisplayToPanel (*scaleDisplay, *scalePanel, relayout,
                           [&panel = *scalePanel] {
                               return panel.getXKnob().isMouseButtonDown() ||
                                      panel.getYKnob().isMouseButtonDown();
                           });
    connectDisplayToPanel (*smoothingDisplay, *smoothingPanel, relayout,
                           [&panel = *smoothingPanel] { return panel.getKnob().isMouseButtonDown(); });
}

// Also called from refreshStyles, so it only sets styles and colours and creates nothing.
void PluginProcessorEditor::styleControlBar()
{
    using namespace editor_styles;

    // Shows where the plot's rounded corners and edge fades and the bar's corners leave gaps.
    setColour (juce::ResizableWindow::backgroundColourId, ui_core::palette().background);

    barStrip->setStyle (makeBarStripStyle());
    logoButton->setStyle (makeLogoStyle());
    playButton->setStyle (makeTransportButtonStyle());
    freezeButton->setStyle (makeTransportButtonStyle());
    saveButton->setStyle (makeSaveButtonStyle());
    scaleDisplay->setStyle (makeScaleDisplayStyle());
    scalePanel->setStyle (makeScalePanelStyle());
    smoothingDisplay->setStyle (makeSmoothingDisplayStyle());
    smoothingPanel->setStyle (makeSmoothingPanelStyle());

    // The token style has no unit suffix: latencies show as plain sample counts.
    xLagBox->setStyle (ui_core::makeNumberBoxStyle());
    yLagBox->setStyle (ui_core::makeNumberBoxStyle());

    for (auto* box : {algorithmBox.get(), captureLengthBox.get(), modeBox.get(), timeWindowBox.get()})
        box->setStyle (ui_core::makeComboStyle());
}

void PluginProcessorEditor::createTooltipLineAndWarning()
{
    tooltipLine = std::make_unique<ui_core::TooltipDisplayPanel>();
    tooltipLine->setComponentID ("tooltipLine");
    tooltipLine->setStyle (editor_styles::makeTooltipLineStyle());
    tooltipLine->setWatchedComponent (this);
    addAndMakeVisible (*tooltipLine);

    sidechainWarning = std::make_unique<ui_core::WarningOverlayPanel>();
    sidechainWarning->setComponentID ("sidechainWarning");
    sidechainWarning->setStyle (ui_core::makeWarningStyle());
    sidechainWarning->setTitle (warningTitle);
    sidechainWarning->setMessage (warningMessage);
    sidechainWarning->setInstructions (warningInstructions);
    // Added visible and on top; resized centres it over the plot only while it is visible.
    sidechainWarning->setAlwaysOnTop (true);
    addAndMakeVisible (*sidechainWarning);
}
