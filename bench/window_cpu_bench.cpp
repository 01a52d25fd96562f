// What the open plug-in window costs the host's process: the real window on the display, on a real
// processor that a 100 Hz sine through the tanh reference device feeds in real time, measured with
// getrusage (user + system time of every thread) over 10 s in each state a user leaves it in. Each
// figure is printed beside its goal. Needs a display:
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

struct Figure
{
    double cpuPercent, framesPerSecond;
};

Figure measure (LiveSession& session, const FrameCounter& counter)
{
    const auto startCpu = processCpuMs();
    const auto startWall = juce::Time::getMillisecondCounterHiRes();
    const auto startFrames = counter.frames;
    session.play (measureMs);
    const auto wallMs = juce::Time::getMillisecondCounterHiRes() - startWall;
    return {100.0 * (processCpuMs() - startCpu) / wallMs, 1000.0 * (counter.frames - startFrames) / wallMs};
}

void print (const char* state, Figure figure, std::optional<double> goalPercent)
{
    std::printf ("%-40s %6.1f %% of one core  %5.1f frames/s", state, figure.cpuPercent,
                 figure.framesPerSecond);

    if (goalPercent)
        std::printf ("   goal <= %4.1f %%  %s", *goalPercent,
                     figure.cpuPercent <= *goalPercent ? "met" : "NOT MET");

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
    print ("streaming, transfer plot, glow", measure (session, counter), 10.0);

    session.setParameter (params::visualizationMode, 1.0f);
    session.play (settleMs);
    print ("streaming, time scope, glow", measure (session, counter), std::nullopt);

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
    print ("frozen, fitted curve, idle, glow", measure (session, counter), 1.0);

    session.click ("play");
    auto theme = ui_core::ThemeSettings::get().values();
    theme.glowEnabled = false;
    ui_core::ThemeSettings::get().set (theme);
    editor.refreshStyles();
    session.play (settleMs);
    print ("streaming, transfer plot, glow off", measure (session, counter), std::nullopt);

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
