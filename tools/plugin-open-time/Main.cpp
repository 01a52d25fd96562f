// Times what a host waits for when it opens the plug-in: loading it (the module's scan, a new instance,
// prepared to play) and opening its window (the editor created, put on the desktop and shown, until the
// messages that posts have been handled). Each is timed on a first opening, which loads the module from
// disk, and as the median of the next ones.
#include "SingleArgument.h"

#include <juce_audio_processors/juce_audio_processors.h>

#if JUCE_LINUX
#include "TestDisplay.h"
#endif

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace
{
constexpr int openings = 6;

double millisecondsSince (juce::int64 start)
{
    return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) * 1000.0;
}

// Handles the messages posted so far: they run in order, so once one posted now has run, so have they.
void handlePostedMessages()
{
    bool done = false;
    juce::MessageManager::callAsync ([&done] { done = true; });

    while (! done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

struct Opening
{
    double loadMs = 0.0, windowMs = 0.0;
};

std::optional<Opening> open (juce::VST3PluginFormat& format, const juce::String& module)
{
    Opening opening;
    auto start = juce::Time::getHighResolutionTicks();
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, module);

    if (found.size() != 1)
    {
        std::fprintf (stderr, "plugin-open-time: %d plug-ins found in %s\n", found.size(),
                      module.toRawUTF8());
        return std::nullopt;
    }

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);

    if (instance == nullptr)
    {
        std::fprintf (stderr, "plugin-open-time: %s\n", error.toRawUTF8());
        return std::nullopt;
    }

    instance->prepareToPlay (48000.0, 512);
    opening.loadMs = millisecondsSince (start);

    start = juce::Time::getHighResolutionTicks();
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());

    if (editor == nullptr)
    {
        std::fprintf (stderr, "plugin-open-time: the plug-in opened no window\n");
        return std::nullopt;
    }

    editor->addToDesktop (0);
    editor->setVisible (true);
    handlePostedMessages();
    opening.windowMs = millisecondsSince (start);

    editor.reset();
    instance->releaseResources();
    return opening;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int main (int argc, char** argv)
{
    const auto argument = readSingleArgument (argc, argv, "plugin-open-time <VST3 module>");

    if (! argument.name.has_value())
        return argument.exitCode;

#if JUCE_LINUX
    prepareTestDisplay();
#endif
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::VST3PluginFormat format;
    const auto module = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (*argument.name));
    std::vector<double> loads, windows;

    for (int i = 0; i < openings; ++i)
    {
        const auto opening = open (format, module.getFullPathName());

        if (! opening.has_value())
            return 1;

        loads.push_back (opening->loadMs);
        windows.push_back (opening->windowMs);
    }

    std::printf (
        "load %.0f ms, window %.0f ms on the first opening; load %.0f ms, window %.0f ms (median of %d)\n",
        loads.front(), windows.front(), median ({loads.begin() + 1, loads.end()}),
        median ({windows.begin() + 1, windows.end()}), openings - 1);
    return 0;
}
