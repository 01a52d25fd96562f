// The save flow, the logo menu, the colour customisation and the update check, as the window offers
// them. The pieces (dialogs, overlays, the file chooser, the check's thread) are in dialogs/; the
// window only opens them and keeps them in place.

#include "editor/EditorStyles.h"
#include "editor/PluginProcessorEditor.h"

#include "editor/dialogs/DeferredDeletion.h"

namespace
{
// Converts the pointer into the component's own coordinates and tests it against the component's
// local bounds.
bool containsPointer (const juce::Component& component)
{
    return component.getLocalBounds().contains (component.getMouseXYRelative());
}
} // namespace

//==============================================================================
PluginProcessorEditor::SaveReadiness PluginProcessorEditor::getSaveReadiness() const
{
    // An unfrozen editor is always streaming. Pending work is checked before the table, so a table
    // left from an earlier fit never counts as ready while a capture, a smoothing change or a
    // refit is still on its way.
    if (! isFrozen())
        return SaveReadiness::streaming;

    const bool moreToCome =
        awaitingCapture || refitOnNextTick.load() || smoothingDirty || audioProcessor.isRefitBusy();

    if (moreToCome)
        return SaveReadiness::waitingForFit;

    return audioProcessor.tableHoldsCurrentFit() ? SaveReadiness::ready : SaveReadiness::noFit;
}

// Streaming and ready share the general tooltip, although the button is enabled only when ready.
juce::String PluginProcessorEditor::saveButtonTooltip (SaveReadiness readiness)
{
    switch (readiness)
    {
        case SaveReadiness::waitingForFit:
            return "Save: waiting for the fit...";
        case SaveReadiness::noFit:
            return "Save: no curve could be fitted to this snapshot; press play, then freeze again.";
        case SaveReadiness::streaming:
        case SaveReadiness::ready:
            break;
    }

    return "Save the snapshot and reuse the cloned distortion in other effects.";
}

void PluginProcessorEditor::updateSaveButton()
{
    const auto readiness = getSaveReadiness();
    saveButton->setEnabled (readiness == SaveReadiness::ready);
    saveButton->setTooltip (saveButtonTooltip (readiness));
}

void PluginProcessorEditor::requestSave()
{
    // Checks readiness again, so a save that bypasses the disabled button does nothing until a fit
    // is ready.
    if (getSaveReadiness() == SaveReadiness::ready)
        saveFlow->requestSave();
}

void PluginProcessorEditor::runSaveDialog()
{
    saveFlow->runSaveDialog();
}

void PluginProcessorEditor::showArtistNameDialog (bool fromSave)
{
    saveFlow->showArtistNameDialog (fromSave);
}

void PluginProcessorEditor::dismissArtistNameDialog()
{
    saveFlow->dismissArtistNameDialog();
}

//==============================================================================
void PluginProcessorEditor::mouseEnter (const juce::MouseEvent& event)
{
    // Hovering the logo opens the menu only while no theme overlay is showing and no menu is
    // already open.
    if (event.eventComponent == logoButton.get() && getThemeOverlay() == nullptr && logoMenu == nullptr)
        showLogoMenu();
}

void PluginProcessorEditor::showLogoMenu()
{
    // Any existing menu is removed first, so at most one is ever attached.
    hideLogoMenu();

    // Each item closes the menu before it acts, while its own click is still being handled.
    logoMenu = createLogoMenu ({[this] { hideLogoMenu(); }, [this] { showArtistNameDialog (false); },
                                [this] { showThemeOverlay(); }, [this] { checkForUpdates(); }});
    addAndMakeVisible (*logoMenu);
    logoMenu->setAlwaysOnTop (true);
    // resized places the new menu directly above the logo.
    resized();
}

void PluginProcessorEditor::hideLogoMenu()
{
    // Deletion is deferred because a menu item can call this while its own click is still being
    // handled.
    removeAndDeleteLater (logoMenu);
}

void PluginProcessorEditor::closeLogoMenuIfPointerLeft()
{
    // The menu stays open while the pointer is over either the logo or the menu, so moving from
    // one to the other does not close it.
    if (logoMenu != nullptr && ! containsPointer (*logoButton) && ! containsPointer (*logoMenu))
        hideLogoMenu();
}

//==============================================================================
void PluginProcessorEditor::showThemeOverlay()
{
    themeHost->showThemeOverlay();
}

void PluginProcessorEditor::refreshStyles()
{
    // Reapplies every style from the current theme, including the overlay's, and then repaints the
    // whole editor.
    styleControlBar();
    plot->setStyle (ui_core::makeVisualizerStyle());
    tooltipLine->setStyle (editor_styles::makeTooltipLineStyle());
    sidechainWarning->setStyle (ui_core::makeWarningStyle());
    themeHost->refreshOverlayStyle();
    repaint();
}

//==============================================================================
void PluginProcessorEditor::checkForUpdates()
{
    // The update check runs in its own object; the editor only forwards the request to it.
    updateCheck->checkForUpdates();
}

void PluginProcessorEditor::showUpdateOverlay()
{
    updateCheck->showUpdateOverlay();
}

void PluginProcessorEditor::dismissUpdateOverlay()
{
    updateCheck->dismissUpdateOverlay();
}

void PluginProcessorEditor::handleUpdateCheckResult (const juce::String& response,
                                                     const juce::String& currentVersion)
{
    updateCheck->handleUpdateCheckResult (response, currentVersion);
}
