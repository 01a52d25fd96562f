#include "LocalHttpServer.h"
#include "TestDisplay.h"
#include "UnansweredConnections.h"
#include "ThreadsNamed.h"

#include "editor/PluginProcessorEditor.h"

#include <iostream>
#include <optional>

// Plays a host that unloads the plug-in while its update check is in flight against a server that
// misbehaves as the first argument says: the window is open, the check was chosen, then the host closes
// the window, deletes the last instance and shuts JUCE down with it, as the plug-in wrapper does when its
// last object goes. Prints how long the unloading took and how many of the check's threads were left.
int main (int argc, char** argv)
{
    const juce::String server = argc > 1 ? argv[1] : "";
    std::optional<LocalHttpServer> http;
    std::optional<UnansweredConnections> unanswered;

    if (server == "trickling-body")
        http.emplace (LocalHttpServer::Reply{200, R"({"version": "9.0.0"})", false, 5});
    else if (server == "trickling-headers")
        http.emplace (LocalHttpServer::Reply{200, {}, false, 5, {}, true});
    else if (server == "silent")
        http.emplace (LocalHttpServer::Reply{200, R"({"version": "9.0.0"})", true});
    else if (server == "never-connecting")
        unanswered.emplace();
    else
    {
        std::cerr << "unknown server: " << server << "\n";
        return 2;
    }

    const auto address = http ? http->address() : unanswered->address();
    if (address.isEmpty())
    {
        std::cerr << "the server could not be set up\n";
        return 1;
    }

    prepareTestDisplay();
    auto juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    auto processor = std::make_unique<PluginAudioProcessor>();
    auto editor = std::make_unique<PluginProcessorEditor> (
        *processor, std::make_unique<NativePresetFileChooser>(), address);

    editor->checkForUpdates();

    if (http && ! http->waitForRequest (60000))
    {
        std::cerr << "the update check sent no request\n";
        return 1;
    }

    if (unanswered)
        juce::Thread::sleep (500); // no request can arrive; by now the check waits in its connect

    const auto started = juce::Time::getMillisecondCounterHiRes();
    editor.reset();
    processor.reset();
    juce.reset();
    const auto unloadedMs = juce::Time::getMillisecondCounterHiRes() - started;

    std::cout << "unloaded in " << juce::roundToInt (unloadedMs) << " ms, "
              << threadsNamed ("UpdateCheck") + threadsNamed ("UpdateRequest") << " threads of the check left"
              << std::endl;
    return 0;
}
