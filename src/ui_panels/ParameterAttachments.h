#pragma once

#include "ui_core/widgets/PolledAsyncUpdater.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace ui_panels
{
/** juce::ParameterAttachment, for parameters that host automation changes on the audio thread.

    It behaves as JUCE's: changes on the message thread reach the callback at once, changes on other
    threads soon after on the message thread. Only the way there differs: JUCE's asks the message manager
    which thread is calling (a lock) and posts a message (the message queue's lock, an allocation when
    the queue grows), and the audio thread must do neither. This one asks without a lock and leaves the
    change for a timer to pick up (ui_core::PolledAsyncUpdater).
*/
class ParameterAttachment : private juce::AudioProcessorParameter::Listener,
                            private ui_core::PolledAsyncUpdater
{
public:
    /** Listens to the parameter and calls parameterChangedCallback on the message thread with each new
        denormalised value. With an undo manager, every gesture begins a new transaction. */
    ParameterAttachment (juce::RangedAudioParameter& parameter,
                         std::function<void (float)> parameterChangedCallback,
                         juce::UndoManager* undoManager = nullptr);
    ~ParameterAttachment() override;

    /** Calls the callback with the current value, so that the control shows it. */
    void sendInitialUpdate();

    /** A one-off change from the control, as a whole gesture. */
    void setValueAsCompleteGesture (float newDenormalisedValue);

    /** A continuous change from the control: begin, any number of values, end. */
    void beginGesture();
    void setValueAsPartOfGesture (float newDenormalisedValue);
    void endGesture();

private:
    void parameterValueChanged (int, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void handleAsyncUpdate() override;

    void setIfChanged (float newDenormalisedValue, bool asWholeGesture);

    juce::RangedAudioParameter& parameter;
    std::atomic<float> lastValue{0.0f};
    juce::UndoManager* undoManager = nullptr;
    std::function<void (float)> setValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterAttachment)
};

/** juce::SliderParameterAttachment on the ParameterAttachment above: keeps a slider and a parameter in
    step, with the parameter's range, steps, text conversion and default (double-click) on the slider. */
class SliderParameterAttachment : private juce::Slider::Listener
{
public:
    SliderParameterAttachment (juce::RangedAudioParameter& parameter, juce::Slider& slider,
                               juce::UndoManager* undoManager = nullptr);
    ~SliderParameterAttachment() override;

private:
    void setValue (float newValue);
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override { attachment.beginGesture(); }
    void sliderDragEnded (juce::Slider*) override { attachment.endGesture(); }

    juce::Slider& slider;
    ParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderParameterAttachment)
};
} // namespace ui_panels
