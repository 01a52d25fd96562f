// What the open plug-in window costs the host's process: the real window on the display, on a real
// processor that a 100 Hz sine through the tanh reference device feeds in real time from an audio thread
// of its own, while the message loop waits for events as a host's does. Measured with getrusage (user +
// system time of every thread) over 10 s in each state a user leaves it in, each figure beside its goal,
// and last the simulated host alone for reference. Needs a display:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" window_cpu_bench
#include "LiveSession.h"
#include "TemporaryConfigHome.h"
#include "TestDisplay.h"
#include "processor/Parameters.h"
#include "ui_core/tokens/ThemeSettings.h"
#include "ui_core/visualizer/GlowReport.h"

#include <sys/resource.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>

namespace
{
// The plug-in's per-user folders and settings stay out of the user's configuration.
const TemporaryConfigHome configHome;

constexpr int measureMs = 10000;
constexpr int settleMs = 3000;

double processCpuMs()
{
    rusage usage{};
    getrusage (RUSAGE_SELF, &usage);
    const auto ms = [] (timeval t) { return (double) t.tv_sec * 1000.0 + (double) t.tv_usec / 1000.0; };
    return ms (usage.ru_utime) + ms (usage.ru_stime);
}

/** A transparent component over the plot that counts how often the window repaints the plot's area. */
class FrameCounter : public juce::Component
{
public:
    FrameCounter()
    {
        setInterceptsMouseClicks (false, false);
        setOpaque (false);
    }

    void paint (juce::Graphics&) override { ++frames; }

    int frames = 0;
};

/** Measures the next 10 s and prints the figures beside the goal; the state's name comes first, so a
    profiler can be started when it appears. */
void measure (const char* state, LiveSession& session, const FrameCounter& counter,
              std::optional<double> goalPercent)
{
    std::printf ("%-40s", state);
    std::fflush (stdout);

    const auto startCpu = processCpuMs();
    const auto startWall = juce::Time::getMillisecondCounterHiRes();
    const auto startFrames = counter.frames;
    session.play (measureMs);
    const auto wallMs = juce::Time::getMillisecondCounterHiRes() - startWall;
    const auto cpuPercent = 100.0 * (processCpuMs() - startCpu) / wallMs;

    std::printf (" %6.1f %% of one core  %5.1f frames/s", cpuPercent,
                 1000.0 * (counter.frames - startFrames) / wallMs);

    if (goalPercent)
        std::printf ("   goal <= %4.1f %%  %s", *goalPercent, cpuPercent <= *goalPercent ? "met" : "NOT MET");

    std::printf ("\n");
    std::fflush (stdout);
}

bool run()
{
    // The glow's frame-time report would interleave with the figures.
    std::ostringstream glowReport;
    ui_core::GlowReport::instance().setOutput (glowReport);

    LiveSession session ("tanh", true);
    auto& editor = session.getEditor();
    auto& processor = session.getProcessor();
    auto* plot = editor.findChildWithID ("plot");

    if (plot == nullptr)
        return false;

    FrameCounter counter;
    editor.addAndMakeVisible (counter);
    counter.setBounds (plot->getBounds());

    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setTopLeftPosition (40, 40);
    editor.setVisible (true);

    session.preRoll (2 * 65536);
    std::printf ("window %d x %d, 100 Hz sine through tanh at 48 kHz, %d s per state\n", editor.getWidth(),
                 editor.getHeight(), measureMs / 1000);

    // The first frames build the caches and are slow; the glow needs a run of fast frames to come back.
    session.play (settleMs);
    measure ("streaming, transfer plot, glow", session, counter, 10.0);

    session.setParameter (params::visualizationMode, 1.0f);
    session.play (settleMs);
    measure ("streaming, time scope, glow", session, counter, std::nullopt);

    session.setParameter (params::visualizationMode, 0.0f);
    session.play (settleMs);
    session.click ("freeze");

    for (int waited = 0; ! (processor.hasRawBins && ! processor.isRefitBusy()); waited += 100)
    {
        if (waited > 20000)
        {
            std::fprintf (stderr, "window_cpu_bench: the fit did not arrive\n");
            return false;
        }

        session.play (100);
    }

    session.play (settleMs);
    measure ("frozen, fitted curve, idle, glow", session, counter, 1.0);

    session.click ("play");
    auto theme = ui_core::ThemeSettings::get().values();
    theme.glowEnabled = false;
    ui_core::ThemeSettings::get().set (theme);
    editor.refreshStyles();
    session.play (settleMs);
    measure ("streaming, transfer plot, glow off", session, counter, std::nullopt);

    // What the simulated host costs without the window: its audio thread and event loop.
    editor.removeFromDesktop();
    editor.stopTimer();
    measure ("reference: window closed, audio alone", session, counter, std::nullopt);

    editor.removeChildComponent (&counter);
    ui_core::GlowReport::instance().setOutput (std::cout);
    return true;
}
} // namespace

int main()
{
    prepareTestDisplay();
    const juce::ScopedJuceInitialiser_GUI juce;

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::fprintf (stderr, "window_cpu_bench: needs a display (run it under xvfb-run)\n");
        return 1;
    }

    std::printf ("Process CPU time of the open plug-in window (getrusage, user + system, all threads)\n");
    return run() ? 0 : 1;
}
