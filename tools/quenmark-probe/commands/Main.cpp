/*
 * Entry point that silences JUCE's logger, starts JUCE's GUI runtime and passes the first argument
 * to one of six command functions. Each command receives the remaining arguments and returns the
 * process's exit code. With no arguments, main prints the overview and returns exitUsage. A help
 * request prints the overview and returns 0. An unknown command is reported on standard error with
 * exitUsage.
 */
#include "commands/Commands.h"
#include "platform/Interruption.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
const char* overview = R"(usage: quenmark-probe <command> [options]

Measures the static transfer function y = f(x) of a device with the Quenmark Probe processor and
estimators, and reads and replays the resulting "tfunc" presets.

commands:
  measure    measure a built-in reference device, a recording pair, a plug-in or hardware
  inspect    describe a preset file
  apply      play an audio file through a preset's curve
  params     list a plug-in's parameters, for measure --param
  devices    list the audio devices and channels that measure --device plays through
  sweep      measure a device at a series of settings: a preset per step and a family plot

"quenmark-probe <command> --help" describes a command's options.
)";

/** Swallows what JUCE writes through its Logger while it lives: the plug-in hosting reports every
    LADSPA module it loads there. The tool reports its own failures, one line each. */
class ScopedSilentLogger final : public juce::Logger
{
public:
    // Installs itself as JUCE's current logger for its lifetime; the destructor clears it again.
    ScopedSilentLogger() { setCurrentLogger (this); }
    ~ScopedSilentLogger() override { setCurrentLogger (nullptr); }

private:
    void logMessage (const juce::String&) override {}
};
} // namespace

int reportFailure (const juce::String& command, const juce::String& message, int code)
{
    std::cerr << "quenmark-probe " << command << ": " << message << std::endl;
    return code;
}

int main (int argc, char* argv[])
{
    endWithParentIfAsked();

    // The processor's fit completes through the message loop, and plug-in hosting needs it too.
    ScopedSilentLogger silentLogger;
    // Declared after silentLogger, so it is destroyed first and messages logged during JUCE
    // shutdown are still swallowed.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;

    // argv[0] is skipped and each argument is decoded as UTF-8.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.isEmpty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help")
    {
        std::cout << overview;
        // A bare invocation counts as a usage error; an explicit help request succeeds.
        return args.isEmpty() ? exitUsage : 0;
    }

    const auto command = args[0];
    // The command name is removed, so each runX sees only its own options and positionals.
    args.remove (0);

    if (command == "measure")
        return runMeasure (args);

    if (command == "inspect")
        return runInspect (args);

    if (command == "apply")
        return runApply (args);

    if (command == "params")
        return runParams (args);

    if (command == "sweep")
        return runSweep (args);

    if (command == "devices")
        return runDevices (args);

    std::cerr << "quenmark-probe: unknown command \"" << command
              << "\" (measure, inspect, apply, params, devices or sweep; see --help)" << std::endl;
    return exitUsage;
}
