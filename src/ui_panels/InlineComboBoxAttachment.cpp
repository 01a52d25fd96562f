/*
 * Keeps an InlineComboBox and a choice parameter in step through a ParameterAttachment. A box
 * selection becomes a whole gesture on the parameter. A parameter change selects the matching
 * item, and the updating flag stops that selection from being sent back to the parameter.
 */
#include "ui_panels/InlineComboBoxAttachment.h"

namespace ui_panels
{
InlineComboBoxAttachment::InlineComboBoxAttachment (juce::AudioProcessorValueTreeState& state,
                                                    const juce::String& parameterID,
                                                    ui_core::InlineComboBox& comboBox)
    : box (comboBox)
    , parameter (dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (parameterID)))
{
    // Without a choice parameter, no attachment is made and onChange is left untouched. The
    // destructor relies on this by clearing onChange only when an attachment exists.
    if (parameter == nullptr)
        return;

    attachment = std::make_unique<ParameterAttachment> (
        *parameter, [this] (float value) { parameterChanged (value); }, state.undoManager);
    box.onChange = [this] (int id) { boxChanged (id); };
    attachment->sendInitialUpdate();
}

InlineComboBoxAttachment::~InlineComboBoxAttachment()
{
    if (attachment != nullptr)
        box.onChange = nullptr;
}

void InlineComboBoxAttachment::boxChanged (int id)
{
    const int n = parameter->choices.size();

    // With a single choice there is nothing to set, and its empty range would turn any value into NaN.
    if (updating || n <= 1)
        return;

    // Example: with 5 choices, item id 3 gives (3 - 1) / (5 - 1) = 0.5.
    const float normalised = (float) (id - 1) / (float) (n - 1);
    attachment->setValueAsCompleteGesture (
        parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
}

void InlineComboBoxAttachment::parameterChanged (float denormalisedValue)
{
    const int n = parameter->choices.size();
    const float normalised = parameter->convertTo0to1 (denormalisedValue);
    // Example: 5 choices at normalised 0.5 give index round(4 * 0.5) = 2, which is shown as item
    // id 3. With one choice, index 0 is always chosen.
    const int index = n <= 1 ? 0 : juce::roundToInt ((float) (n - 1) * normalised);

    const juce::ScopedValueSetter<bool> guard (updating, true);
    box.setSelectedId (index + 1);
}
} // namespace ui_panels
