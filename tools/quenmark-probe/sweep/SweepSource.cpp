#include "sweep/SweepSource.h"

#include "commands/Commands.h"
#include "live/LiveDevices.h"
#include "sources/PluginHost.h"
#include "sources/PluginParameters.h"

namespace
{
juce::Result resolvePlugin (Sweep& sweep, int& failureCode)
{
    LoadedPlugin loaded;

    if (auto r =
            loadPlugin (sweep.shared.pluginPath, sweep.shared.sampleRate, sweep.shared.blockSize, loaded);
        r.failed())
        return r;

    auto& plugin = loaded.instance;

    sweep.source = plugin->getName();
    sweep.sourceTitle = "plug-in " + plugin->getName();

    for (auto& variation : sweep.variations)
    {
        if (variation.target != Variation::Target::pluginParameter)
            continue;

        juce::AudioProcessorParameter* parameter = nullptr;

        if (auto r = findSettableParameter (*plugin, variation.name, parameter); r.failed())
        {
            failureCode = exitUsage;
            return juce::Result::fail ("--vary " + variation.name + ": " + r.getErrorMessage());
        }

        variation.label = parameter->getName (64);
    }

    return juce::Result::ok();
}

/** Opens the device as a step will, without playing, and closes it again before any step opens it.
    The server's buffer size is left alone here: each step sets and restores it around its capture. */
juce::Result resolveLive (Sweep& sweep)
{
    auto settings = sweep.shared;
    settings.live.bufferSize = 0;
    JackPorts::silenceMessages();
    OpenedLiveDevice opened;

    if (auto r = openLiveDevice (settings, opened); r.failed())
        return r;

    opened.close();

    // The unit is what comes back on the return; a port's "client:port" reads as two words in a file name.
    sweep.source = opened.returnName.replaceCharacter (':', ' ');
    sweep.sourceTitle =
        sweep.shared.live.deviceType + " " + opened.returnName + " (sent to " + opened.sendName + ")";
    sweep.shared.sampleRate = opened.sampleRate;
    return juce::Result::ok();
}
} // namespace

juce::Result resolveSweepSource (Sweep& sweep, int& failureCode)
{
    failureCode = exitFailure;

    switch (sweep.kind)
    {
        case SourceKind::builtin:
            sweep.source = sweep.shared.builtinName;
            sweep.sourceTitle = "builtin:" + sweep.shared.builtinName;
            return juce::Result::ok();
        case SourceKind::plugin:
            return resolvePlugin (sweep, failureCode);
        case SourceKind::live:
            return resolveLive (sweep);
    }

    return juce::Result::fail ("unknown source");
}
