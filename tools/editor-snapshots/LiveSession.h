#pragma once

#include "BuiltinDevices.h"
#include "editor/PluginProcessorEditor.h"
#include "processor/PluginAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** A plug-in instance with its window open, as in a host: a test sine runs through a built-in device
    into the main input (and, when connected, straight into the sidechain) in blocks of 512 samples at
    48 kHz, paced by the clock, while the message loop runs the window's timer.
*/
class LiveSession
{
public:
    LiveSession (const juce::String& deviceName, bool sidechainConnected);
    ~LiveSession();

    /** Plays this many samples at once, without waiting, as if the host had been running before. */
    void preRoll (int numSamples);

    /** Plays audio as it falls due and paints one frame every 16 ms, for the given time. Each frame
        advances the plot's glow as a vertical blank on screen would. */
    void run (int milliseconds);

    /** Runs as in a host for the given time: audio on a thread of its own, paced by the clock, while the
        message loop sleeps until its next event; the window on the desktop paints when it asks to. */
    void play (int milliseconds);

    /** Runs the message loop until the condition holds (at most 20 s); false on timeout. */
    bool runUntil (const std::function<bool()>& condition);

    /** The window as it was painted last. */
    juce::Image paintFrame();

    void setParameter (const char* id, float value);
    void click (const juce::String& componentID);
    void setSize (int width, int height);

    PluginAudioProcessor& getProcessor() noexcept { return processor; }
    PluginProcessorEditor& getEditor() noexcept { return *editor; }

private:
    void playBlock();

    PluginAudioProcessor processor;
    std::unique_ptr<BuiltinDevice> device;
    std::vector<float> sine;
    size_t sinePosition = 0;
    bool sidechain;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::unique_ptr<PluginProcessorEditor> editor;
};
