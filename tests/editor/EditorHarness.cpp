/*
 * Runs a plugin processor and its editor for tests without a host. The constructor optionally
 * disables the sidechain bus and prepares the processor at 48 kHz. It then installs the
 * FitCounter's function as the processor's fit function and builds the editor with a fake file
 * chooser inside a test window. play feeds blocks in which the main channels carry tanh of a 100
 * Hz sine and any further channels carry the scaled sine. The fit function runs on the processor's
 * fit thread and shares only the counter's atomics with the tests. The destructor releases any
 * held fit and waits for it to be delivered before closing the window.
 */
#include "EditorHarness.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace editor_test
{
namespace
{
    constexpr int blockSize = 512;

    /** A valid fit whose raw curve is tanh (3x) on the grid. */
    FitResult tanhFit()
    {
        // The same tanh samples fill both vectors of the result, and the flag is set.
        std::vector<double> bins ((size_t) fitGrid::size);
        for (int k = 0; k < fitGrid::size; ++k)
            bins[(size_t) k] = std::tanh (3.0 * fitGrid::x (k));

        return {bins, bins, true};
    }
} // namespace

FitFunction FitCounter::function()
{
    return [this] (const std::vector<double>& x, const std::vector<double>&, int, Estimator)
    {
        // Counted before the hold, so a test can see that a fit has begun while it is still
        // blocked.
        started.fetch_add (1);

        // The fit thread polls every millisecond while held, which is why the destructor clears
        // the hold before it waits.
        while (held.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        finished.fetch_add (1);

        // An all-zero input gives a default result, and so does an empty one, since all_of holds
        // on an empty range.
        if (std::all_of (x.begin(), x.end(), [] (double sample) { return sample == 0.0; }))
            return FitResult{}; // no valid curve

        return tanhFit();
    };
}

EditorHarness::EditorHarness (bool sidechainConnected, const juce::String& updateEndpoint)
    : sidechain (sidechainConnected)
{
    // Disabling bus 1 before prepareToPlay keeps play's buffer to the main bus's channels.
    if (! sidechain)
    {
        auto layout = processor.getBusesLayout();
        layout.inputBuses.getReference (1) = juce::AudioChannelSet::disabled();
        processor.setBusesLayout (layout);
    }

    processor.setRateAndBufferSizeDetails (48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);
    processor.fitFunction = fits.function();

    auto fakeChooser = std::make_unique<dialog_test::FakeFileChooser>();
    chooser = fakeChooser.get();
    editor = std::make_unique<PluginProcessorEditor> (processor, std::move (fakeChooser), updateEndpoint);
    // With the timer stopped, timer callbacks happen only through tick().
    editor->stopTimer();
    window = std::make_unique<user_input::TestWindow> (*editor);
}

EditorHarness::~EditorHarness()
{
    // A fit still running is let finish and delivered, so nothing of it outlives the test.
    fits.held = false;
    // waitFor gives up after a minute, and its result is ignored here.
    waitFor ([this] { return fits.finished == fits.started && ! processor.isRefitBusy(); });
    closeEditor();
}

void EditorHarness::play (int numPairs)
{
    play (numPairs, 1.0f);
}

void EditorHarness::playWithSilentSidechain (int numPairs)
{
    play (numPairs, 0.0f);
}

void EditorHarness::play (int numPairs, float sidechainGain)
{
    juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), blockSize);
    juce::MidiBuffer midi;

    // The pairs go in chunks of at most 512; for example, 1200 pairs go as 512, 512 and 176.
    for (int done = 0; done < numPairs; done += blockSize)
    {
        const int n = juce::jmin (blockSize, numPairs - done);
        // With avoidReallocating set, the short last block reuses the existing storage.
        buffer.setSize (buffer.getNumChannels(), n, false, false, true);

        for (int i = 0; i < n; ++i)
        {
            const auto x = (float) std::sin (phase);
            // A step of 2π·100/48000 per sample gives 480 samples per cycle, and the phase carries
            // over between calls.
            phase += 2.0 * juce::MathConstants<double>::pi * 100.0 / 48000.0;

            for (int channel = 0; channel < 2; ++channel)
                buffer.setSample (channel, i, std::tanh (3.0f * x));

            for (int channel = 2; channel < buffer.getNumChannels(); ++channel)
                buffer.setSample (channel, i, sidechainGain * x);
        }

        processor.processBlock (buffer, midi);
    }
}

void EditorHarness::tick()
{
    editor->timerCallback();
    user_input::settle (5);
}

void EditorHarness::setParameter (const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void EditorHarness::click (const juce::String& componentID)
{
    // The click is posted, so the settle that follows delivers it.
    part<juce::Button> (componentID).triggerClick();
    user_input::settle (5);
}

bool EditorHarness::freezeAndFit()
{
    play (CaptureRing::capacity);
    click ("freeze");

    // The fit thread may not have begun yet when the click has been handled; the save button is enabled
    // once the fit has reached the table.
    return waitFor ([this] { return fits.finished == 1 && part ("saveTransferFunction").isEnabled(); }) &&
           fits.started == 1 && processor.hasRawBins;
}

bool EditorHarness::waitFor (const std::function<bool()>& condition)
{
    const auto start = juce::Time::getMillisecondCounter();

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() - start > 60000)
            return false;

        user_input::settle (2);
    }

    return true;
}

void EditorHarness::closeEditor()
{
    // The window goes first because it holds the editor.
    window.reset();
    editor.reset();
}
} // namespace editor_test
