#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

/** One run of quenmark-probe: its exit code and what it printed. */
struct ToolRun
{
    int exitCode = -1;
    juce::String out, err;
};

/** A run of the tool that goes on while the test does something else: to be signalled, then waited for. */
class RunningTool
{
public:
    RunningTool (int processId, juce::File stdoutFile, juce::File stderrFile);
    ~RunningTool();

    RunningTool (const RunningTool&) = delete;
    RunningTool& operator= (const RunningTool&) = delete;

    int pid() const { return processId; }

    /** Sends the signal to the tool alone (not to the processes it started). */
    void signal (int signalNumber) const;

    /** Waits up to timeoutMs for the tool to end; its exit code is 128 + the signal that ended it, -1
        when it did not end in time (it is then killed). */
    ToolRun wait (int timeoutMs);

private:
    int processId = -1;
    bool ended = false;
    juce::File outFile, errFile;
};

/** A temporary folder that serves as the tool's working folder and as its home and configuration
    folder, so that no run ever reads or writes the real user's settings or presets. */
class ToolSandbox
{
public:
    ToolSandbox();
    ~ToolSandbox();

    /** Runs the tool with args in the sandbox; extraEnvironment holds "NAME=value" entries. */
    ToolRun run (const juce::StringArray& args, const juce::StringArray& extraEnvironment = {}) const;

    /** Starts the tool as run() does and returns at once. */
    std::unique_ptr<RunningTool> start (const juce::StringArray& args,
                                        const juce::StringArray& extraEnvironment = {}) const;

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    /** Every file below the sandbox except the configuration folder, hidden files included. */
    juce::StringArray filesPresent() const;

    /** The artist settings folder the tool uses when run here. */
    juce::File settingsFolder() const { return folder.getChildFile (".config/Vantorel"); }

    const juce::File folder;
};

/** Writes a mono 32-bit float WAV. */
void writeWav (const juce::File& file, const std::vector<float>& samples, double sampleRate);

/** Reads channel 0 of an audio file. */
std::vector<float> readChannel0 (const juce::File& file);

/** Decodes a preset file, failing the current test if it does not decode. */
std::vector<double> readPresetTable (const juce::File& file);

/** The figure after "static-model error " in the tool's summary, in dB. */
double reportedModelErrorDb (const juce::String& summary);

/** The delay in the tool's latency report on standard error: the number after "by ", or 0 for "no delay". */
double reportedLatency (const juce::String& err);

/** The largest distance between the table and curve (x in -1...1), the curve scaled to peak 1 as
    fitted tables are. */
double largestDeviation (const std::vector<double>& table, const std::function<double (double)>& curve);

/** The files of a folder by name, in the order a file browser sorts them. */
juce::StringArray fileNamesIn (const juce::File& folder);

/** A CSV file's rows, each split into its fields; a quoted field may hold commas. */
std::vector<juce::StringArray> csvRows (const juce::File& file);
