/*
 * Builds and tears down the plug-in window. The public constructor delegates to the injectable one
 * with the platform file chooser and the stored update address. Construction loads the theme,
 * creates the bar, plot, tooltip line and warning, wires them, sizes the window and starts the
 * timer. The destructor stops the timer, closes the overlays with the update check first, and
 * detaches the callbacks and listeners that could call back in. It then drops the parameter
 * attachments while their components still exist.
 */
#include "editor/PluginProcessorEditor.h"

#include "settings/ThemeSettingsFile.h"
#include "update/UpdateEndpoint.h"

namespace
{
// 20 ticks a second; this also sets the resolution of the smoothing pause.
constexpr int timerIntervalMs = 50;
} // namespace

PluginProcessorEditor::PluginProcessorEditor (PluginAudioProcessor& p)
    : PluginProcessorEditor (p, std::make_unique<NativePresetFileChooser>(), updateEndpointAddress())
{
}

PluginProcessorEditor::PluginProcessorEditor (PluginAudioProcessor& p,
                                              std::unique_ptr<PresetFileChooser> fileChooser,
                                              juce::String updateEndpoint)
    : juce::AudioProcessorEditor (p)
    , audioProcessor (p)
    , parameters (p.parameters)
    , saveFlow (std::make_unique<PresetSaveFlow> (*this, p.presetLibrary.get(), std::move (fileChooser)))
    , themeHost (std::make_unique<ThemeOverlayHost> (*this, [this] { refreshStyles(); }))
    , updateCheck (std::make_unique<UpdateCheckFlow> (*this, std::move (updateEndpoint)))
    , liveX ((size_t) CaptureRing::capacity)
    , liveY ((size_t) CaptureRing::capacity)
{
    saveFlow->isCurveReady = [this] { return getSaveReadiness() == SaveReadiness::ready; };
    // The theme is loaded before any widget is created, so the first styles already use it.
    ui_core::ThemeSettings::get().set (loadThemeSettings());

    createTopPanel();

    plot = std::make_unique<ui_core::WaveformVisualizer>();
    plot->setComponentID ("plot");
    plot->setStyle (ui_core::makeVisualizerStyle());
    addAndMakeVisible (*plot);

    createTooltipLineAndWarning();
    // Wiring dereferences the plot and the bar's controls, so it must follow their creation.
    wireCallbacks();

    setResizable (true, false);
    // The initial 700 x 550 lies within the 600 x 400 to 1600 x 2000 limits.
    setResizeLimits (600, 400, 1600, 2000);
    setSize (700, 550);

    addKeyListener (this);
    setWantsKeyboardFocus (true);

    startTimer (timerIntervalMs);
}

PluginProcessorEditor::~PluginProcessorEditor()
{
    // Stopped first so no tick runs against parts being torn down.
    stopTimer();

    // A running update check is stopped first (within 500 ms); its answer then reaches nothing.
    updateCheck.reset();
    logoMenu.reset();
    themeHost.reset();
    saveFlow.reset();

    // A menu still open draws with popupLookAndFeel and targets the plot.
    if (contextMenuOpen)
        juce::PopupMenu::dismissAllActiveMenus();

    for (auto* id : listenedParameters)
        parameters.removeParameterListener (id, this);

    for (auto* display : {static_cast<ui_core::ValueDisplay*> (scaleDisplay.get()),
                          static_cast<ui_core::ValueDisplay*> (smoothingDisplay.get())})
    {
        // The displays' callbacks are cleared before the members are destroyed, so none calls into
        // a half-destroyed editor.
        display->onActivate = nullptr;
        display->onDeactivate = nullptr;
        display->isPopupHovered = nullptr;
        display->isPopupBusy = nullptr;
    }

    // A fit that completes after the window has closed must not reach it.
    audioProcessor.onTransferFunctionChanged = nullptr;

    removeKeyListener (this);
    logoButton->removeMouseListener (this);

    // Cleared here, before the components they attach to are destroyed.
    sliderAttachments.clear();
    comboAttachments.clear();
}

void PluginProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
}

bool PluginProcessorEditor::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // X11 and some hosts report Ctrl+S with a control character as its text, so the key code counts too.
    const bool isS = key.getTextCharacter() == 's' || key.getKeyCode() == 's' || key.getKeyCode() == 'S';

    if (! (isS && key.getModifiers().isCtrlDown()))
        return false;

    // While streaming, Ctrl+S is still consumed but does nothing.
    if (isFrozen())
        requestSave();

    return true;
}
