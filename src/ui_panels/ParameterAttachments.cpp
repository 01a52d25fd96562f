/*
 * Connects parameters to controls. ParameterAttachment stores each new normalised value in an
 * atomic and passes it on denormalised: at once on the message thread, otherwise by flagging the
 * PolledAsyncUpdater. Changes from a control go through setIfChanged inside a gesture.
 * SliderParameterAttachment uses one of these for a slider, giving the slider the parameter's
 * range mapping, text conversion and default. It sets ignoreCallbacks while it pushes values into
 * the slider, so they are not sent back.
 */
#include "ui_panels/ParameterAttachments.h"

namespace ui_panels
{
namespace
{
    /** One of the slider range's functions: the parameter's conversion, with whatever start and end the
        slider's range is given. */
    template <typename Conversion>
    auto withSliderBounds (juce::NormalisableRange<float> range, Conversion conversion)
    {
        // The lambda owns a copy of the parameter's range and overwrites start and end with the
        // bounds the slider passes. The parameter's skew and snapping therefore apply to whatever
        // bounds the slider's range has. The lambda is mutable because it modifies that copy.
        return [range, conversion] (double start, double end, double value) mutable
        {
            range.start = (float) start;
            range.end = (float) end;
            return (double) conversion (range, (float) value);
        };
    }
} // namespace

ParameterAttachment::ParameterAttachment (juce::RangedAudioParameter& p, std::function<void (float)> callback,
                                          juce::UndoManager* um)
    : parameter (p)
    , undoManager (um)
    , setValue (std::move (callback))
{
    parameter.addListener (this);
}

ParameterAttachment::~ParameterAttachment()
{
    parameter.removeListener (this);
}

void ParameterAttachment::sendInitialUpdate()
{
    // parameterValueChanged ignores the parameter index, so an empty value is passed for it.
    parameterValueChanged ({}, parameter.getValue());
}

void ParameterAttachment::setValueAsCompleteGesture (float newDenormalisedValue)
{
    setIfChanged (newDenormalisedValue, true);
}

void ParameterAttachment::beginGesture()
{
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();

    parameter.beginChangeGesture();
}

void ParameterAttachment::setValueAsPartOfGesture (float newDenormalisedValue)
{
    setIfChanged (newDenormalisedValue, false);
}

void ParameterAttachment::endGesture()
{
    parameter.endChangeGesture();
}

void ParameterAttachment::setIfChanged (float newDenormalisedValue, bool asWholeGesture)
{
    const auto newValue = parameter.convertTo0to1 (newDenormalisedValue);

    // An unchanged normalised value sends nothing, so no gesture or undo transaction is begun for
    // it.
    if (parameter.getValue() == newValue)
        return;

    if (asWholeGesture)
        beginGesture();

    parameter.setValueNotifyingHost (newValue);

    if (asWholeGesture)
        endGesture();
}

void ParameterAttachment::parameterValueChanged (int, float newValue)
{
    lastValue = newValue;

    if (callerIsMessageThread())
    {
        // Any pending timer pickup is cancelled because it would read the same lastValue and call
        // the callback a second time.
        cancelPendingUpdate();
        handleAsyncUpdate();
    }
    else
    {
        // Only the atomic store and a flag happen on other threads. The timer later reads the
        // newest lastValue, so several quick changes may arrive as one callback.
        triggerAsyncUpdate();
    }
}

void ParameterAttachment::handleAsyncUpdate()
{
    if (setValue != nullptr)
        setValue (parameter.convertFrom0to1 (lastValue));
}

//==============================================================================
SliderParameterAttachment::SliderParameterAttachment (juce::RangedAudioParameter& parameter, juce::Slider& s,
                                                      juce::UndoManager* undoManager)
    : slider (s)
    , attachment (
          parameter, [this] (float f) { setValue (f); }, undoManager)
{
    // These lambdas hold a reference to the parameter, which must stay alive as long as the slider
    // may call them.
    slider.valueFromTextFunction = [&parameter] (const juce::String& text)
    { return (double) parameter.convertFrom0to1 (parameter.getValueForText (text)); };
    slider.textFromValueFunction = [&parameter] (double value)
    { return parameter.getText (parameter.convertTo0to1 ((float) value), 0); };
    // Double-click resets the slider to the parameter's default, converted from normalised to the
    // slider's units.
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));

    const auto range = parameter.getNormalisableRange();
    juce::NormalisableRange<double> sliderRange{
        (double) range.start, (double) range.end,
        withSliderBounds (range,
                          [] (const auto& r, float normalised) { return r.convertFrom0to1 (normalised); }),
        withSliderBounds (range, [] (const auto& r, float mapped) { return r.convertTo0to1 (mapped); }),
        withSliderBounds (range, [] (const auto& r, float mapped) { return r.snapToLegalValue (mapped); })};
    // Interval and skew are copied so the slider's steps and response curve match the parameter's.
    sliderRange.interval = range.interval;
    sliderRange.skew = range.skew;
    sliderRange.symmetricSkew = range.symmetricSkew;
    slider.setNormalisableRange (sliderRange);

    attachment.sendInitialUpdate();
    slider.valueChanged();
    // The listener is added only after the initial update, so setting up the slider causes no
    // parameter change.
    slider.addListener (this);
}

SliderParameterAttachment::~SliderParameterAttachment()
{
    slider.removeListener (this);
}

void SliderParameterAttachment::setValue (float newValue)
{
    const juce::ScopedValueSetter<bool> guard (ignoreCallbacks, true);
    // The notification is synchronous, so sliderValueChanged runs while the guard holds
    // ignoreCallbacks true and does not write the value back.
    slider.setValue (newValue, juce::sendNotificationSync);
}

void SliderParameterAttachment::sliderValueChanged (juce::Slider*)
{
    // Values go out as part of a gesture whose begin and end come from the drag callbacks.
    if (! ignoreCallbacks)
        attachment.setValueAsPartOfGesture ((float) slider.getValue());
}
} // namespace ui_panels
