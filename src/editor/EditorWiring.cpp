/*
 * Connects the editor's buttons, knobs, combo boxes, plot and processor callback, and runs the
 * freeze state. freeze and resumeStreaming set the freeze flags, then applyFreezeState re-enables,
 * hides and re-lays out the bar. parameterChanged can run on the audio thread, so it only sets
 * atomics that the timer polls, or posts to the message thread. smoothingMoved stamps the time of
 * the move, which the timer uses to debounce.
 */
#include "editor/PluginProcessorEditor.h"

#include "processor/Parameters.h"
#include "ui_core/widgets/PolledAsyncUpdater.h"

// Only these three reach parameterChanged; the destructor removes the listeners from this same
// array.
const std::array<const char*, 3> PluginProcessorEditor::listenedParameters{
    params::captureAlgorithm, params::captureLength, params::visualizationMode};

void PluginProcessorEditor::wireCallbacks()
{
    playButton->onClick = [this] { resumeStreaming(); };
    freezeButton->onClick = [this] { freeze(); };
    saveButton->onClick = [this] { requestSave(); };

    // Only the logo itself, not its children: mouseEnter must see the pointer entering the logo.
    logoButton->addMouseListener (this, false);

    // The SafePointer turns a fit that finishes after the editor is gone into a no-op.
    audioProcessor.onTransferFunctionChanged =
        [safeThis = juce::Component::SafePointer<PluginProcessorEditor> (this)]
    {
        if (safeThis != nullptr)
            safeThis->showFrozenTransferFunction();
    };

    attachControlsToParameters();

    for (auto* id : listenedParameters)
        parameters.addParameterListener (id, this);

    plot->onMouseEvent = [this] (const juce::MouseEvent& event, const juce::String& name)
    {
        if (name == "mouseDown" && event.mods.isRightButtonDown())
            showVisualizerContextMenu();
    };

    smoothingPanel->getKnob().onValueChange = [this] { smoothingMoved(); };
}

void PluginProcessorEditor::attachControlsToParameters()
{
    auto attachSlider = [this] (juce::Slider& slider, const char* id)
    {
        // Each attachment is owned by the vector; the parameter is looked up by id and
        // dereferenced, so each id must exist.
        sliderAttachments.push_back (std::make_unique<ui_panels::SliderParameterAttachment> (
            *parameters.getParameter (id), slider, parameters.undoManager));
    };
    auto attachCombo = [this] (ui_core::InlineComboBox& box, const char* id) {
        comboAttachments.push_back (
            std::make_unique<ui_panels::InlineComboBoxAttachment> (parameters, id, box));
    };

    attachSlider (scalePanel->getXKnob(), params::scaleX);
    attachSlider (scalePanel->getYKnob(), params::scaleY);
    attachSlider (*xLagBox, params::latencyX);
    attachSlider (*yLagBox, params::latencyY);
    attachCombo (*algorithmBox, params::captureAlgorithm);
    attachCombo (*captureLengthBox, params::captureLength);
    attachCombo (*modeBox, params::visualizationMode);
    attachCombo (*timeWindowBox, params::timeWindow);
    attachSlider (smoothingPanel->getKnob(), params::smoothing);
}

void PluginProcessorEditor::resumeStreaming()
{
    // Clears a pending snapshot so it does not start after resuming.
    frozen = false;
    awaitingCapture = false;
    applyFreezeState();
}

void PluginProcessorEditor::freeze()
{
    frozen = true;

    // A full capture is fitted at once; otherwise the timer starts it when enough samples have
    // arrived.
    if (audioProcessor.isCaptureComplete())
        audioProcessor.captureAndRefit();
    else
        awaitingCapture = true;

    applyFreezeState();
}

void PluginProcessorEditor::applyFreezeState()
{
    const bool isFrozenNow = isFrozen();

    // Play and freeze are never enabled together.
    playButton->setEnabled (isFrozenNow);
    freezeButton->setEnabled (! isFrozenNow);
    updateSaveButton();

    // Smoothing only acts on a fitted curve; the display gains and latencies only on live data.
    smoothingDisplay->setEnabled (isFrozenNow);
    // A panel is hidden whenever its display becomes disabled, so none stays open over a control
    // that cannot be used.
    if (! isFrozenNow)
        smoothingPanel->setVisible (false);

    scaleDisplay->setEnabled (! isFrozenNow);
    if (isFrozenNow)
        scalePanel->setVisible (false);

    xLagBox->setEnabled (! isFrozenNow);
    yLagBox->setEnabled (! isFrozenNow);

    // Fitting choices replace the display choices in the same slots.
    algorithmBox->setVisible (isFrozenNow);
    captureLengthBox->setVisible (isFrozenNow);
    modeBox->setVisible (! isFrozenNow);
    timeWindowBox->setVisible (! isFrozenNow);

    updateTimeWindowEnabled();
    // Relayout follows the visibility swap so the boxes that are now shown take the slots.
    resized();
}

void PluginProcessorEditor::updateTimeWindowEnabled()
{
    timeWindowBox->setEnabled (params::readChoiceIndex (parameters, params::visualizationMode, 2) == 1);
}

void PluginProcessorEditor::parameterChanged (const juce::String& parameterID, float)
{
    // The mode only toggles the time-window box; the algorithm and capture length lead to a refit.
    if (parameterID == params::visualizationMode)
    {
        // Host automation arrives on the audio thread, which must not allocate or lock: the next
        // timer tick picks the change up there. On the message thread it is posted as usual. (Asking
        // MessageManager::existsAndIsCurrentThread would take a lock.)
        if (! ui_core::PolledAsyncUpdater::callerIsMessageThread())
        {
            modeChangedOnOtherThread = true;
            return;
        }

        // Posted instead of run inline; the SafePointer drops it if the editor has been deleted
        // meanwhile.
        juce::MessageManager::callAsync (
            [safeThis = juce::Component::SafePointer<PluginProcessorEditor> (this)]
            {
                if (safeThis != nullptr)
                    safeThis->updateTimeWindowEnabled();
            });
        return;
    }

    if (isFrozen())
        refitOnNextTick = true;
}

void PluginProcessorEditor::smoothingMoved()
{
    // Smoothing moves while streaming change nothing; they act only on a fitted curve.
    if (! isFrozen())
        return;

    smoothingDirty = true;
    // Each move restarts the 100 ms pause.
    smoothingChangedAt = juce::Time::getMillisecondCounter();
    updateSaveButton();
}

void PluginProcessorEditor::showFrozenTransferFunction()
{
    // Plots the processor's table across its stored x range.
    plot->setPoints (ui_core::buildFrozenTransferPoints (audioProcessor.transferTable,
                                                         audioProcessor.tableXMin, audioProcessor.tableXMax));
    updateSaveButton();
}
