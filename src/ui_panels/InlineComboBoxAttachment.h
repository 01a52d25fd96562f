#pragma once

#include "ui_core/widgets/InlineComboBox.h"
#include "ui_panels/ParameterAttachments.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace ui_panels
{
/** Binds an InlineComboBox to a choice parameter: item id = choice index + 1.

    A parameter that is missing or not a choice parameter leaves the box alone in both directions.
    The box must outlive the attachment; the attachment takes over the box's onChange.
*/
class InlineComboBoxAttachment
{
public:
    InlineComboBoxAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                              ui_core::InlineComboBox& box);
    ~InlineComboBoxAttachment();

private:
    void boxChanged (int id);
    void parameterChanged (float denormalisedValue);

    ui_core::InlineComboBox& box;
    juce::AudioParameterChoice* parameter = nullptr;
    std::unique_ptr<ParameterAttachment> attachment;
    bool updating = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineComboBoxAttachment)
};
} // namespace ui_panels
