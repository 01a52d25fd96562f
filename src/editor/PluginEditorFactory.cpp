// The processor's factory for its window lives with the window, so the processor never includes it.

#include "editor/PluginProcessorEditor.h"

juce::AudioProcessorEditor* PluginAudioProcessor::createEditor()
{
    return new PluginProcessorEditor (*this);
}
