// The audio thread as a host drives it: the built bundle, loaded through JUCE's VST3 hosting, measures a
// device while its window is open, the host's transport plays automation of every parameter from the
// audio thread, the user freezes the plot, so that fits run, and drags a knob, and the host closes and
// reopens the window. Whatever the plug-in does on the audio thread, including what the listeners its
// window attaches to the parameters do there, must not allocate, lock or wait.
#include "EmbeddedView.h"
#include "HostedProbe.h"
#include "MessageLoop.h"
#include "RealtimeWatch.h"
#include "XInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <vector>

using realtime_watch::Call;
using realtime_watch::Counts;
using realtime_watch::ScopedWatch;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int maximumBlockSize = 1024;
constexpr int blockSizes[] = {512, 256, 480, 1024, 128, 64};
constexpr int signalPeriod = 480; // 100 Hz

/** A transport that plays: the wrapper then takes parameter changes from the audio thread's queue
    only, as during the playback of automation. */
class PlayingTransport final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setIsPlaying (true);
        position.setTimeInSamples (samplesPlayed.load());
        return position;
    }

    std::atomic<int64_t> samplesPlayed{0};
};

/** A tanh stage played a 100 Hz sine: its output Y on the main input (channels 0 and 1), its input X on
    the sidechain (channels 2 and 3). Long enough to take any block from any point of the first period. */
juce::AudioBuffer<float> makeDeviceSignal()
{
    juce::AudioBuffer<float> signal (4, signalPeriod + maximumBlockSize);

    for (int i = 0; i < signal.getNumSamples(); ++i)
    {
        const auto x = 0.9f * std::sin (juce::MathConstants<float>::twoPi * (float) i / (float) signalPeriod);
        const auto y = std::tanh (2.0f * x);

        for (int channel = 0; channel < 4; ++channel)
            signal.setSample (channel, i, channel < 2 ? y : x);
    }

    return signal;
}

/** What the watch saw during one block, and which parameter the host changed just before it. */
struct Block
{
    int index = 0;
    int parameter = -1; // index into the automated parameters; -1 when the block changes none
    Counts counts;      // of the plug-in's code
    realtime_watch::LockedMutexes lockedMutexes;
    Counts hostsOwn; // of JUCE's hosting around it
};

/** The host's audio thread. After a pause, as if waiting for the device, it changes one parameter on
    every other block, each in turn, to a value that differs from its last one (as automation does), and
    processes a block of the signal. The watch sees the change and the processing, and counts the calls
    made by the plug-in's code apart from those of JUCE's hosting. */
class HostAudioThread
{
public:
    /** Starts processing numBlocks blocks, or blocks until stopped when numBlocks is negative; afterBlock
        is called on the audio thread after each. */
    HostAudioThread (juce::AudioPluginInstance& instance, const realtime_watch::Module& plugIn,
                     PlayingTransport& transport,
                     const std::vector<juce::AudioProcessorParameter*>& automated,
                     const juce::AudioBuffer<float>& signal, int numBlocks,
                     std::function<void (const Block&)> afterBlock)
        : thread (
              [this, instance = &instance, plugIn, transport = &transport, automated = &automated,
               signal = &signal, numBlocks, afterBlock = std::move (afterBlock)]
              {
                  // As on a host's audio thread that has run the plug-in before.
                  plugIn.setUpThreadLocals();

                  juce::AudioBuffer<float> buffer (signal->getNumChannels(), maximumBlockSize);
                  juce::MidiBuffer midi;

                  for (int index = 0; index != numBlocks && ! stopped.load(); ++index)
                  {
                      std::this_thread::sleep_for (std::chrono::milliseconds (1));

                      const auto size = blockSizes[(size_t) index % std::size (blockSizes)];
                      const auto start = (int) (transport->samplesPlayed.load() % signalPeriod);
                      buffer.setSize (signal->getNumChannels(), size, false, false, true);

                      for (int channel = 0; channel < signal->getNumChannels(); ++channel)
                          buffer.copyFrom (channel, 0, *signal, channel, start, size);

                      Block block;
                      block.index = index;
                      block.parameter = index % 2 == 0 ? (index / 2) % (int) automated->size() : -1;

                      {
                          const ScopedWatch watch (&plugIn);

                          if (block.parameter >= 0)
                              (*automated)[(size_t) block.parameter]->setValue (
                                  automationValue (index / 2 / (int) automated->size()));

                          instance->processBlock (buffer, midi);
                          block.counts = watch.counts();
                          block.lockedMutexes = watch.lockedMutexes();
                          block.hostsOwn = watch.countsElsewhere();
                      }

                      transport->samplesPlayed += size;
                      afterBlock (block);
                      ++blocksDone;
                  }
              })
    {
    }

    ~HostAudioThread() { stop(); }

    /** Waits until the thread has processed its blocks. */
    void finish()
    {
        if (thread.joinable())
            thread.join();
    }

    void stop()
    {
        stopped = true;
        finish();
    }

    int getBlocksDone() const noexcept { return blocksDone.load(); }

private:
    // The round-th value of a parameter: low and high in turn, so that even a choice of two changes.
    static float automationValue (int round)
    {
        return (round % 2 == 0 ? 0.25f : 0.75f) + 0.02f * (float) (round / 2 % 5);
    }

    std::atomic<bool> stopped{false};
    std::atomic<int> blocksDone{0};
    std::thread thread;
};

/** What JUCE's VST3 wrapper does on the audio thread and no plug-in can avoid (JUCE 7.0.5):
    - JuceVST3Component::processAudio holds the processor's callback lock around processBlock;
    - before that, ClientBufferMapperData::setUpInputChannels maps the host's buffers and copies each
      input bus's channel mapping by value, with the std::vector in it: one malloc and one free per
      input bus (main and sidechain);
    - when the block changes a parameter, AudioProcessorParameter::sendValueChangedMessageToListeners
      holds the parameter's listener lock while it calls the listeners, and for the plug-in's own
      parameters one of them is the AudioProcessorValueTreeState, which calls its listeners under a lock
      of its own.
    The mutexes are found with the plug-in's window closed, when no code of the plug-in listens to the
    parameters. Everything else a block does is the plug-in's.

    The same two notification locks guard the lists of listeners: the window takes them on the message
    thread whenever it attaches its controls to the parameters or detaches them (opening and closing),
    and so does a drag, whose change JUCE sends to the listeners, the wrapper's call to the host among
    them, under the parameter's lock. Meanwhile the audio thread, changing the same parameter, waits in
    pthread_mutex_lock for the lock. The watch sees that as the one lock of the allowance, counted as the
    wrapper's, not as a wait of the plug-in's: the C library waits inside the lock without a call the
    watch replaces. The wait is JUCE's and lasts as long as the message thread holds the lock. */
struct WrapperAllowance
{
    static constexpr int inputBuses = 2;

    const void* callbackLock = nullptr;
    std::vector<std::set<const void*>> notificationLocks; // of each automated parameter

    /** The parameter the user drags in the window, if any. The window sets it on the message thread and
        tells the host, which sends the value back to the plug-in in a later block; where automation has
        changed the parameter in between, the wrapper announces the value again in that block, under the
        parameter's two locks, whatever else the block changes. */
    int dragged = -1;

    bool isNotificationLock (int parameter, const void* mutex) const
    {
        return parameter >= 0 && notificationLocks[(size_t) parameter].contains (mutex);
    }

    /** The block's calls that the allowance does not cover. */
    Counts beyond (const Block& block) const
    {
        auto rest = block.counts;

        for (const auto call : {Call::malloc, Call::free})
            if (rest[call] >= inputBuses)
                rest.calls[(size_t) call] -= inputBuses;

        if (block.lockedMutexes.overflowed)
            return rest;

        for (int i = 0; i < block.lockedMutexes.size; ++i)
        {
            const auto& entry = block.lockedMutexes.entries[(size_t) i];
            const bool allowed = entry.locks == 1 && (entry.mutex == callbackLock ||
                                                      isNotificationLock (block.parameter, entry.mutex) ||
                                                      isNotificationLock (dragged, entry.mutex));

            if (allowed)
                --rest.calls[(size_t) Call::mutexLock];
        }

        return rest;
    }
};

/** Runs rounds of automation of every parameter with the window closed and finds the wrapper's
    mutexes: in a block that changes nothing, the one it locks is the callback lock; in a block that
    changes a parameter, the others are the parameter's two locks (one for the wrapper's bypass, which
    the value tree does not hold). Nothing beyond them may happen. */
WrapperAllowance findWrapperAllowance (juce::AudioPluginInstance& instance,
                                       const realtime_watch::Module& plugIn, PlayingTransport& transport,
                                       const std::vector<juce::AudioProcessorParameter*>& automated,
                                       const juce::AudioBuffer<float>& signal)
{
    const int rounds = 4; // each parameter set low, high, low and high
    std::vector<Block> blocks;
    blocks.reserve ((size_t) rounds * automated.size() * 2);

    HostAudioThread (instance, plugIn, transport, automated, signal, (int) blocks.capacity(),
                     [&] (const Block& block) { blocks.push_back (block); })
        .finish();

    EXPECT_EQ (blocks.size(), blocks.capacity());
    WrapperAllowance allowance;
    allowance.notificationLocks.resize (automated.size());

    for (const auto& block : blocks)
    {
        if (block.parameter < 0)
        {
            // Should a newer JUCE map the buffers without allocating, the allowance must go.
            EXPECT_EQ (block.counts[Call::malloc], WrapperAllowance::inputBuses) << "block " << block.index;
            EXPECT_EQ (block.lockedMutexes.size, 1) << "block " << block.index;
            const auto* only = block.lockedMutexes.entries[0].mutex;
            EXPECT_TRUE (allowance.callbackLock == nullptr || allowance.callbackLock == only);
            allowance.callbackLock = only;
            continue;
        }

        for (int i = 0; i < block.lockedMutexes.size; ++i)
            allowance.notificationLocks[(size_t) block.parameter].insert (
                block.lockedMutexes.entries[(size_t) i].mutex);
    }

    std::set<const void*> all;
    size_t sum = 0;

    for (size_t p = 0; p < automated.size(); ++p)
    {
        auto& locks = allowance.notificationLocks[p];
        locks.erase (allowance.callbackLock);
        EXPECT_EQ (locks.size(), automated[p] == instance.getBypassParameter() ? 1u : 2u)
            << automated[p]->getName (100);
        all.insert (locks.begin(), locks.end());
        sum += locks.size();
    }

    EXPECT_EQ (all.size(), sum) << "parameters share a lock";

    for (const auto& block : blocks)
        EXPECT_TRUE (allowance.beyond (block).isClean()) << "block " << block.index << ": " << block.counts;

    return allowance;
}

/** What the watch found with the window open. */
struct Findings
{
    void add (const Block& block, const WrapperAllowance& allowance)
    {
        ++blocks;
        hostsOwn += block.hostsOwn;
        const auto rest = allowance.beyond (block);

        if (rest.isClean())
            return;

        offences += rest;

        if (! firstOffence)
            firstOffence = {block.index, block.parameter, rest};
    }

    struct Offence
    {
        int block, parameter;
        Counts beyondTheWrapper;
    };

    int blocks = 0;
    Counts offences, hostsOwn;
    std::optional<Offence> firstOffence;
};

// Where the plug-in's window has its parts, in the view's coordinates: the control bar runs along the
// bottom, 68 pixels high, its controls in the upper 50-pixel row. After the 68-pixel logo and a 24-pixel
// gap come the play and the freeze button, 43 pixels square and 4 apart; the smoothing display, 72
// pixels wide, ends 8 pixels before the right edge, and its knob panel, 100 pixels high, opens above it
// with the knob in its centre.
juce::Point<int> freezeButtonCentre (const EmbeddedView& view)
{
    return {68 + 24 + 43 + 4 + 43 / 2, view.getHeight() - 68 + (50 - 43) / 2 + 43 / 2};
}

juce::Point<int> smoothingDisplayCentre (const EmbeddedView& view)
{
    return {view.getWidth() - 8 - 72 / 2, view.getHeight() - 68 + 50 / 2};
}

juce::Point<int> smoothingKnobCentre (const EmbeddedView& view)
{
    return {view.getWidth() - 8 - 72 / 2, view.getHeight() - 68 - 100 / 2};
}

/** The host's window holding the plug-in's view; closing it, the host detaches the view first. */
class HostWindow
{
public:
    /** Opens the window and waits until the plug-in has attached its view; false if it attached none. */
    bool open (juce::AudioPluginInstance& instance)
    {
        editor.reset (instance.createEditorIfNeeded());

        if (editor == nullptr)
            return false;

        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (0);
        editor->setVisible (true);
        const auto window = (unsigned long) (juce::pointer_sized_uint) editor->getPeer()->getNativeHandle();

        return pumpUntil (
            [&]
            {
                view = EmbeddedView::find (window);
                return view.has_value();
            });
    }

    void close()
    {
        view.reset();
        editor.reset();
    }

    const EmbeddedView& getView() const { return *view; }

    /** A position in the view on the screen; the view's origin if the view has gone. */
    juce::Point<int> onScreen (juce::Point<int> inView) const
    {
        const auto screen = view->onScreen (inView.x, inView.y).value_or (std::pair (0, 0));
        return {screen.first, screen.second};
    }

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::optional<EmbeddedView> view;
};

/** The gestures the plug-in reports to the host on one parameter: a drag of its control begins and ends
    one. */
class GestureCounter final : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter (juce::AudioProcessorParameter& p)
        : parameter (p)
    {
        parameter.addListener (this);
    }

    ~GestureCounter() override { parameter.removeListener (this); }

    std::atomic<int> begun{0}, ended{0};

private:
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }

    juce::AudioProcessorParameter& parameter;
};

/** Runs the message loop until the audio thread has processed this many more blocks. */
bool playFor (const HostAudioThread& audio, int blocks)
{
    const auto until = audio.getBlocksDone() + blocks;
    return pumpUntil ([&] { return audio.getBlocksDone() >= until; });
}
} // namespace

TEST (HostedAudioThread,
      NeitherAllocatesNorLocksNorWaitsWithTheWindowOpenFitsRunningAndEveryParameterAutomated)
{
    PlayingTransport transport;
    // The allowances for what the host's wrapper does itself are those of JUCE's VST3 wrapper.
    const auto& format = hosted_probe::vst3();
    auto instance = hosted_probe::createInstance (format, sampleRate, maximumBlockSize);
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (hosted_probe::prepare (format, *instance, true, juce::AudioProcessor::singlePrecision,
                                        sampleRate, maximumBlockSize));
    instance->setPlayHead (&transport);

    // Every parameter the host sees, the wrapper's bypass included.
    const std::vector<juce::AudioProcessorParameter*> automated (instance->getParameters().begin(),
                                                                 instance->getParameters().end());
    ASSERT_EQ (automated.size(), 10u);
    const auto signal = makeDeviceSignal();
    const auto plugIn = realtime_watch::Module::named ("/Quenmark Probe.so");
    ASSERT_NE (plugIn.end, 0u);

    auto allowance = findWrapperAllowance (*instance, plugIn, transport, automated, signal);
    ASSERT_FALSE (HasFailure()) << "with the window closed, the plug-in already does more than the wrapper";

    // The parameter of the knob that the user drags below; the host hears of the drag as a gesture.
    const auto smoothing =
        std::find_if (automated.begin(), automated.end(),
                      [] (auto* parameter) { return parameter->getName (100) == "Smoothing"; });
    ASSERT_NE (smoothing, automated.end());
    GestureCounter smoothingGestures (**smoothing);
    allowance.dragged = (int) (smoothing - automated.begin());

    HostWindow window;
    ASSERT_TRUE (window.open (*instance)) << "the plug-in attached no view to the window";
    const auto freeze = freezeButtonCentre (window.getView());
    const auto knob = window.onScreen (smoothingKnobCentre (window.getView()));
    Findings findings;
    int fitsStarted = 0, blocksSinceFreezing = 0;

    {
        HostAudioThread audio (*instance, plugIn, transport, automated, signal, -1,
                               [&] (const Block& block) { findings.add (block, allowance); });

        // The window streams a while, then the user freezes the plot: the message thread starts a fit
        // thread for the snapshot and again for each change of algorithm or capture length.
        ASSERT_TRUE (playFor (audio, 300));
        const auto blocksBeforeFreezing = audio.getBlocksDone();
        {
            const ScopedWatch messageThread (&plugIn);
            ASSERT_TRUE (window.getView().click (freeze.x, freeze.y));
            pumpUntil ([&] { return messageThread.counts()[Call::pthreadCreate] >= 3; });
            fitsStarted = messageThread.counts()[Call::pthreadCreate];
        }

        // The pointer rests on the smoothing display, which opens the knob above it, and drags the knob
        // up: the window changes the parameter on the message thread while the host automates it.
        x_input::moveTo (window.onScreen (smoothingDisplayCentre (window.getView())));
        x_input::drag (knob, knob - juce::Point<int> (0, 60));
        ASSERT_TRUE (playFor (audio, 20));

        // The host closes the window and opens it again: the window detaches its controls from the
        // parameters and attaches them anew while the audio thread changes them.
        for (int reopening = 0; reopening < 3; ++reopening)
        {
            window.close();
            ASSERT_TRUE (playFor (audio, 20));
            ASSERT_TRUE (window.open (*instance)) << "the plug-in attached no view to the reopened window";
            ASSERT_TRUE (playFor (audio, 20));
        }

        audio.stop();
        blocksSinceFreezing = audio.getBlocksDone() - blocksBeforeFreezing;
    }

    window.close();
    instance->releaseResources();

    EXPECT_GE (fitsStarted, 3) << "the click on the freeze button at " << freeze.toString()
                               << " started too few fits";
    EXPECT_EQ (smoothingGestures.begun.load(), 1) << "the drag from " << knob.toString() << " moved no knob";
    EXPECT_EQ (smoothingGestures.ended.load(), 1);
    EXPECT_TRUE (findings.offences.isClean())
        << findings.offences << " in " << findings.blocks << " blocks; the first in block "
        << findings.firstOffence->block << " (changing parameter " << findings.firstOffence->parameter
        << "): " << findings.firstOffence->beyondTheWrapper;
    std::cout << findings.blocks << " blocks with the window open or reopening, " << blocksSinceFreezing
              << " of them after the freeze, which started " << fitsStarted
              << " fits; JUCE's hosting around the plug-in did " << findings.hostsOwn << "\n";
}
