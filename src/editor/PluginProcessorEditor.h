#pragma once

#include "editor/dialogs/MenuPanel.h"
#include "editor/dialogs/PresetFileChooser.h"
#include "editor/dialogs/PresetSaveFlow.h"
#include "editor/dialogs/ThemeOverlayHost.h"
#include "editor/dialogs/UpdateCheckFlow.h"
#include "processor/PluginAudioProcessor.h"
#include "ui_core/displays/ScaleDisplay.h"
#include "ui_core/displays/SmoothingDisplay.h"
#include "ui_core/displays/TooltipDisplayPanel.h"
#include "ui_core/overlays/WarningOverlayPanel.h"
#include "ui_core/visualizer/WaveformVisualizer.h"
#include "ui_core/widgets/ComboBoxPopupLookAndFeel.h"
#include "ui_core/widgets/FrameCallback.h"
#include "ui_core/widgets/IconButton.h"
#include "ui_core/widgets/InlineComboBox.h"
#include "ui_core/widgets/MultiLayerLogoButton.h"
#include "ui_core/widgets/NumberBox.h"
#include "ui_panels/HorizontalStrip.h"
#include "ui_panels/InlineComboBoxAttachment.h"
#include "ui_panels/ParameterAttachments.h"
#include "ui_panels/ScaleControlsPanel.h"
#include "ui_panels/SmoothingControlsPanel.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** The plug-in window: the plot above a 68-pixel control bar.

    Streaming, the 50 ms timer feeds the plot with the newest captured pairs (or the time scope).
    Freezing takes a snapshot and shows the fitted curve; while frozen, the fitting parameters refit
    the snapshot and smoothing moves re-smooth the last fit. The layout, the bar's components and
    their styles are in EditorControlBar.cpp and EditorLayout.cpp, the connections and the freeze
    state in EditorWiring.cpp, the timer in EditorTimer.cpp, the plot's context menu in
    EditorContextMenu.cpp, and the save flow, the logo menu, the theme overlay and the update check,
    whose pieces live in dialogs/, are connected in EditorSaveAndLogoMenu.cpp.

    Component IDs of the parts: "logo", "play", "freeze", "saveTransferFunction", "barStrip",
    "scaleDisplay", "scalePanel", "xLagBox", "yLagBox", "smoothingDisplay", "smoothingPanel",
    "algorithmBox", "captureLengthBox", "modeBox", "timeWindowBox", "plot", "tooltipLine" and
    "sidechainWarning". The logo menu's items are "logoMenuArtist", "logoMenuTheme" and "logoMenuUpdate".
*/
class PluginProcessorEditor : public juce::AudioProcessorEditor,
                              public juce::KeyListener,
                              public juce::ChangeListener,
                              public juce::Timer,
                              public juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit PluginProcessorEditor (PluginAudioProcessor& processor);

    /** The window with the save dialog and the update check's address given: tests use a stand-in for
        the platform's dialog and a local server. */
    PluginProcessorEditor (PluginAudioProcessor& processor, std::unique_ptr<PresetFileChooser> fileChooser,
                           juce::String updateEndpoint);

    ~PluginProcessorEditor() override;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Ctrl+S is always consumed; it asks to save once the fitted curve is ready (getSaveReadiness). */
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using juce::Component::keyPressed;

    /** The pointer entering the logo opens the logo menu. */
    void mouseEnter (const juce::MouseEvent& event) override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    /** Message thread, every 50 ms: closes a left logo menu, shows or hides the sidechain warning,
        starts an awaited snapshot, a pending refit or a debounced re-smoothing, and feeds the plot
        while streaming. */
    void timerCallback() override;

    /** Any thread: a fitting parameter changed (refit on the next tick while frozen) or the display
        mode changed (the time-window box follows). */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    //==============================================================================
    bool isFrozen() const noexcept { return frozen.load (std::memory_order_relaxed); }
    bool isAwaitingCapture() const noexcept { return awaitingCapture; }

    //==============================================================================
    // Saving (the pieces are in dialogs/PresetSaveFlow.h).

    /** Whether a save would write the measurement. Only the fit of the current snapshot, with the current
        algorithm, capture length and smoothing, may be saved: until it has reached the table, the
        table holds the identity or an earlier fit. */
    enum class SaveReadiness
    {
        streaming,     ///< nothing is frozen
        waitingForFit, ///< frozen; the capture, a fit or a re-smoothing is still to come
        noFit,         ///< frozen; no curve could be fitted to this snapshot
        ready          ///< frozen; the table holds the fit of the current snapshot and settings
    };

    SaveReadiness getSaveReadiness() const;

    /** The save request of the save button and of Ctrl+S: once the curve is ready, asks for the artist
        name when none is stored (unless the user declined for good), then for the file, then saves. */
    void requestSave();

    /** Asks for the file and saves the preset there. */
    void runSaveDialog();

    /** Opens the artist name dialog; with `fromSave` the file chooser follows however it is closed. */
    void showArtistNameDialog (bool fromSave);
    void dismissArtistNameDialog();

    ArtistNameDialogOverlay* getArtistNameOverlay() const noexcept
    {
        return saveFlow->getArtistNameOverlay();
    }

    /** The open question about replacing a preset, or the report of a failed write; null when none. */
    SaveMessageOverlay* getSaveMessageOverlay() const noexcept { return saveFlow->getMessageOverlay(); }

    //==============================================================================
    // The logo menu, the colours and the update check.

    /** Opens the menu above the logo; the timer closes it once the pointer has left both. */
    void showLogoMenu();

    /** Closes the menu; safe from inside the click on one of its items. */
    void hideLogoMenu();

    MenuPanel* getLogoMenu() const noexcept { return logoMenu.get(); }

    /** Opens the colour customisation over the window, showing the current theme. */
    void showThemeOverlay();

    ui_core::ThemeOverlayPanel* getThemeOverlay() const noexcept { return themeHost->getThemeOverlay(); }

    /** Re-styles the window and its overlays from the current theme. */
    void refreshStyles();

    /** Opens the update dialog and starts a check, unless one is still running. */
    void checkForUpdates();
    void showUpdateOverlay();
    void dismissUpdateOverlay();

    /** Shows the answer of a check in the open update dialog; nothing once that has been closed. */
    void handleUpdateCheckResult (const juce::String& response, const juce::String& currentVersion);

    UpdateCheckOverlay* getUpdateOverlay() const noexcept { return updateCheck->getUpdateOverlay(); }

    //==============================================================================
    // The plot's context menu.

    enum GridStrength
    {
        faint,
        medium,
        strong
    };

    enum DisplayMode
    {
        segments,
        scatter
    };

    /** Opens the menu at the pointer; its choice arrives asynchronously. */
    void showVisualizerContextMenu();

    /** The menu as it is shown, with the current choices ticked. */
    juce::PopupMenu buildVisualizerContextMenu() const;

    /** Applies a menu result; 0 (dismissed) and unknown results change nothing. */
    void handleVisualizerMenuResult (int result);

    void setDisplayMode (int mode);

    int getGridStrengthChoice() const noexcept { return gridStrengthChoice; }
    int getDisplayModeChoice() const noexcept { return displayModeChoice; }

private:
    // Construction (EditorControlBar.cpp).
    void createTopPanel();
    void createTransportButtons();
    void createScaleControls();
    void createLagBoxes();
    void createSmoothingControls();
    void createComboBoxes();
    void installDisplayCallbacks();
    void createTooltipLineAndWarning();
    void styleControlBar();

    // Wiring and state (EditorWiring.cpp).
    void wireCallbacks();
    void attachControlsToParameters();
    void applyFreezeState();
    void updateTimeWindowEnabled();
    void freeze();
    void resumeStreaming();
    void smoothingMoved();
    void showFrozenTransferFunction();

    // Timer steps (EditorTimer.cpp).
    void applyModeChangeFromOtherThread();
    void updateSidechainWarning();
    void startAwaitedCapture();
    void runPendingRefit();
    void resmoothAfterPause();
    void feedLivePlot();

    // Save button and logo menu (EditorSaveAndLogoMenu.cpp).
    void updateSaveButton();
    static juce::String saveButtonTooltip (SaveReadiness readiness);
    void closeLogoMenuIfPointerLeft();

    /** The parameters whose changes the editor acts on itself; the rest reach it through attachments. */
    static const std::array<const char*, 3> listenedParameters;

    PluginAudioProcessor& audioProcessor;
    juce::AudioProcessorValueTreeState& parameters;

    /** Draws the context menu; declared before the components so that it outlives every menu. */
    ui_core::ComboBoxPopupLookAndFeel popupLookAndFeel;

    /** Shows the window's repaints where the system reports no vertical blanks (Wine). */
    ui_core::FrameCallback windowFrames{*this, nullptr};

    // The control bar, in creation order.
    std::unique_ptr<ui_panels::HorizontalStrip> barStrip;
    std::unique_ptr<ui_core::MultiLayerLogoButton> logoButton;
    std::unique_ptr<ui_core::IconButton> playButton, freezeButton, saveButton;
    std::unique_ptr<ui_core::ScaleDisplay> scaleDisplay;
    std::unique_ptr<ui_panels::ScaleControlsPanel> scalePanel;
    std::unique_ptr<ui_core::NumberBox> xLagBox, yLagBox;
    std::unique_ptr<ui_core::SmoothingDisplay> smoothingDisplay;
    std::unique_ptr<ui_panels::SmoothingControlsPanel> smoothingPanel;
    std::unique_ptr<ui_core::InlineComboBox> algorithmBox, captureLengthBox, modeBox, timeWindowBox;

    std::unique_ptr<ui_core::WaveformVisualizer> plot;
    std::unique_ptr<ui_core::TooltipDisplayPanel> tooltipLine;
    std::unique_ptr<ui_core::WarningOverlayPanel> sidechainWarning;

    // Declared after the components they attach to, so they go first.
    std::vector<std::unique_ptr<ui_panels::SliderParameterAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<ui_panels::InlineComboBoxAttachment>> comboAttachments;

    // What opens on demand over the window; the destructor closes them, the update check first.
    std::unique_ptr<PresetSaveFlow> saveFlow;
    std::unique_ptr<ThemeOverlayHost> themeHost;
    std::unique_ptr<UpdateCheckFlow> updateCheck;
    std::unique_ptr<MenuPanel> logoMenu;

    // Freeze state; the flags are atomic because parameter changes may arrive on the audio thread.
    std::atomic<bool> frozen{false};
    bool awaitingCapture = false;
    std::atomic<bool> refitOnNextTick{false};
    std::atomic<bool> modeChangedOnOtherThread{false};
    bool smoothingDirty = false;
    juce::uint32 smoothingChangedAt = 0;

    int gridStrengthChoice = faint;
    int displayModeChoice = segments;
    bool contextMenuOpen = false;

    // Reused by every tick, so streaming allocates nothing.
    std::vector<double> liveX, liveY;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessorEditor)
};
