#include "LiveSession.h"

#include "TestSignal.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace juce
{
// What JUCE's own dispatch loop calls: dispatches the next event, sleeping until one arrives.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double frameMs = 16.0;

/** 100 periods of a 100 Hz sine at 0 dBFS: loops without a seam. */
constexpr double sineFrequency = 100.0;
constexpr int sineLength = 48000;
} // namespace

LiveSession::LiveSession (const juce::String& deviceName, bool sidechainConnected)
    : device (createBuiltinDevice (deviceName, defaultTanhDrive))
    , sine (generateSine (sineFrequency, 0.0, sampleRate, sineLength))
    , sidechain (sidechainConnected)
{
    jassert (device != nullptr);

    if (! sidechain)
    {
        auto layout = processor.getBusesLayout();
        layout.inputBuses.getReference (1) = juce::AudioChannelSet::disabled();
        processor.setBusesLayout (layout);
    }

    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    buffer.setSize (processor.getTotalNumInputChannels(), blockSize);

    editor.reset (dynamic_cast<PluginProcessorEditor*> (processor.createEditorIfNeeded()));
}

LiveSession::~LiveSession()
{
    editor.reset();
    processor.releaseResources();
}

void LiveSession::playBlock()
{
    const auto mainL = 0, mainR = 1, sideL = 2, sideR = 3;

    for (int i = 0; i < blockSize; ++i)
    {
        const auto x = (double) sine[sinePosition];
        sinePosition = (sinePosition + 1) % sine.size();
        const auto y = (float) device->process (x);

        buffer.setSample (mainL, i, y);
        buffer.setSample (mainR, i, y);

        if (sidechain)
        {
            buffer.setSample (sideL, i, (float) x);
            buffer.setSample (sideR, i, (float) x);
        }
    }

    processor.processBlock (buffer, midi);
}

void LiveSession::preRoll (int numSamples)
{
    for (int played = 0; played < numSamples; played += blockSize)
        playBlock();
}

void LiveSession::run (int milliseconds)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    double audioDueMs = 0.0;

    for (double elapsed = 0.0; elapsed < milliseconds;
         elapsed = juce::Time::getMillisecondCounterHiRes() - start)
    {
        for (; audioDueMs <= elapsed; audioDueMs += 1000.0 * blockSize / sampleRate)
            playBlock();

        juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) frameMs);
        paintFrame();
    }
}

void LiveSession::play (int milliseconds)
{
    std::atomic<bool> playing{true};
    std::thread audio (
        [this, &playing]
        {
            const auto blockDuration = std::chrono::duration_cast<std::chrono::steady_clock::duration> (
                std::chrono::duration<double> (blockSize / sampleRate));
            auto due = std::chrono::steady_clock::now();

            while (playing.load())
            {
                playBlock();
                due += blockDuration;
                std::this_thread::sleep_until (due);
            }
        });

    // Unlike runDispatchLoopUntil, which polls every millisecond, this waits in the system's poll as a
    // host's event loop does; the window's vertical-blank timer brings an event at least every 10 ms.
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);

    playing.store (false);
    audio.join();
}

bool LiveSession::runUntil (const std::function<bool()>& condition)
{
    const auto start = juce::Time::getMillisecondCounter();

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() - start > 20000)
            return false;

        run ((int) frameMs);
    }

    return true;
}

juce::Image LiveSession::paintFrame()
{
    return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
}

void LiveSession::setParameter (const char* id, float value)
{
    if (auto* parameter = processor.parameters.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void LiveSession::click (const juce::String& componentID)
{
    if (auto* button = dynamic_cast<juce::Button*> (editor->findChildWithID (componentID)))
        button->triggerClick();
}

void LiveSession::setSize (int width, int height)
{
    editor->setSize (width, height);
}
