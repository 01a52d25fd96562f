#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** One run of quenmark-probe: its exit code and what it printed. */
struct ToolRun
{
    int exitCode = -1;
    juce::String out, err;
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
