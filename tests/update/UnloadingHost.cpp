#include "LocalHttpServer.h"
#include "TestDisplay.h"

#include "editor/PluginProcessorEditor.h"

#include <iostream>

// Plays a host that unloads the plug-in while its update check is still reading from a server that
// trickles the answer (200 bytes a second, for ever): the window is open, the check was chosen, then the
// host closes the window, deletes the last instance and shuts JUCE down with it, as the plug-in wrapper
// does when its last object goes. Prints how long the unloading took on standard output.
int main()
{
    prepareTestDisplay();
    LocalHttpServer server ({200, R"({"version": "9.0.0"})", false, 5});

    auto juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    auto processor = std::make_unique<PluginAudioProcessor>();
    auto editor = std::make_unique<PluginProcessorEditor> (
        *processor, std::make_unique<NativePresetFileChooser>(), server.address());

    editor->checkForUpdates();

    if (! server.waitForRequest (60000))
    {
        std::cerr << "the update check sent no request\n";
        return 1;
    }

    const auto started = juce::Time::getMillisecondCounterHiRes();
    editor.reset();
    processor.reset();
    juce.reset();
    const auto unloadedMs = juce::Time::getMillisecondCounterHiRes() - started;

    std::cout << "unloaded in " << juce::roundToInt (unloadedMs) << " ms" << std::endl;
    return 0;
}
