/*
 * Test helpers that run the tool as a child process inside a throwaway folder and read back what
 * it did. ToolSandbox builds one shell command that changes into the folder, points HOME and
 * XDG_CONFIG_HOME into it and redirects stdout and stderr to files under .config. run() blocks on
 * std::system, while start() spawns /bin/sh and returns a RunningTool that owns the process id
 * until wait() reaps it or its destructor kills it. filesPresent() skips .config, so the capture
 * files never show in a test's listing. The free functions write and read WAV files, pull numbers
 * out of the tool's messages, compare tables with curves and split CSV files.
 */
#include "ToolRunner.h"

#include "measure/TableFunctions.h"

#include "presets/PresetDecoder.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
juce::String shellQuoted (const juce::String& text)
{
    // Each embedded quote closes the quoted run, adds an escaped quote and reopens it, so it's
    // becomes 'it'\''s' and the shell passes the text through unchanged.
    return "'" + text.replace ("'", "'\\''") + "'";
}
} // namespace

ToolSandbox::ToolSandbox()
    : folder (juce::File::createTempFile ("quenmark-tool-test"))
{
    // createTempFile only picks an unused name; the folder itself is made here.
    folder.createDirectory();
}

ToolSandbox::~ToolSandbox()
{
    // Removes everything the tool wrote, the .config capture files included.
    folder.deleteRecursively();
}

namespace
{
/** The shell command that runs the tool in folder with its own home, its output going to the files. */
juce::String toolCommand (const juce::File& folder, const juce::StringArray& args,
                          const juce::StringArray& extraEnvironment, const juce::File& outFile,
                          const juce::File& errFile)
{
    juce::String command;
    command << "cd " << shellQuoted (folder.getFullPathName())
            << " && exec env HOME=" << shellQuoted (folder.getFullPathName())
            << " XDG_CONFIG_HOME=" << shellQuoted (folder.getChildFile (".config").getFullPathName());

    for (const auto& entry : extraEnvironment)
        command << " " << shellQuoted (entry);

    // Every argument is quoted, so one holding spaces or quotes reaches the tool as a single
    // argument.
    command << " " << shellQuoted (QUENMARK_PROBE_EXECUTABLE);

    for (const auto& arg : args)
        command << " " << shellQuoted (arg);

    // Output goes to files that run() and wait() read once the process has ended.
    command << " >" << shellQuoted (outFile.getFullPathName()) << " 2>"
            << shellQuoted (errFile.getFullPathName());
    return command;
}
} // namespace

ToolRun ToolSandbox::run (const juce::StringArray& args, const juce::StringArray& extraEnvironment) const
{
    // The names differ from start()'s, so a run and a started tool in one sandbox never write the
    // same capture files.
    const auto outFile = folder.getChildFile (".config/run-stdout.txt");
    const auto errFile = folder.getChildFile (".config/run-stderr.txt");
    // The shell cannot create a redirection target in a folder that does not exist, so .config is
    // made first.
    outFile.getParentDirectory().createDirectory();

    // std::system returns a wait status; a tool ended by a signal is not WIFEXITED and is reported
    // as -1.
    const auto status =
        std::system (toolCommand (folder, args, extraEnvironment, outFile, errFile).toRawUTF8());

    ToolRun result;
    result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    result.out = outFile.loadFileAsString();
    result.err = errFile.loadFileAsString();
    outFile.deleteFile();
    errFile.deleteFile();
    return result;
}

std::unique_ptr<RunningTool> ToolSandbox::start (const juce::StringArray& args,
                                                 const juce::StringArray& extraEnvironment) const
{
    const auto outFile = folder.getChildFile (".config/start-stdout.txt");
    const auto errFile = folder.getChildFile (".config/start-stderr.txt");
    outFile.getParentDirectory().createDirectory();

    // The shell execs env, which execs the tool: the process started is the tool's.
    const auto command = toolCommand (folder, args, extraEnvironment, outFile, errFile).toStdString();
    // posix_spawn takes a non-const argv but does not change it, hence the const_cast below.
    const char* argv[]{"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t pid = -1;

    // A failed spawn is only recorded as a test failure; a RunningTool is still returned.
    if (posix_spawn (&pid, "/bin/sh", nullptr, nullptr, const_cast<char**> (argv), environ) != 0)
        ADD_FAILURE() << "cannot start the tool";

    return std::make_unique<RunningTool> (pid, outFile, errFile);
}

RunningTool::RunningTool (int id, juce::File stdoutFile, juce::File stderrFile)
    : processId (id)
    , outFile (std::move (stdoutFile))
    , errFile (std::move (stderrFile))
{
}

RunningTool::~RunningTool()
{
    // A tool that was never waited for is killed and reaped here, so it cannot outlive the test;
    // the processId > 0 check keeps kill from reaching a process group.
    if (! ended && processId > 0)
    {
        kill (processId, SIGKILL);
        waitpid (processId, nullptr, 0);
    }
}

void RunningTool::signal (int signalNumber) const
{
    kill (processId, signalNumber);
}

ToolRun RunningTool::wait (int timeoutMs)
{
    ToolRun result;
    int status = 0;
    const auto start = juce::Time::getMillisecondCounter();

    // Polls with WNOHANG every 10 ms until waitpid returns this pid, i.e. the tool has ended.
    while (waitpid (processId, &status, WNOHANG) != processId)
    {
        // Unsigned subtraction stays correct across the counter's wrap; for a timeout of 20000 the
        // tool is killed after about 20 s of polling.
        if (juce::Time::getMillisecondCounter() - start >= (juce::uint32) timeoutMs)
        {
            ADD_FAILURE() << "the tool did not end within " << timeoutMs << " ms";
            kill (processId, SIGKILL);
            waitpid (processId, &status, 0);
            // Overwrites the SIGKILL status, so a timeout reports -1 rather than 128 + 9.
            status = -1;
            break;
        }

        juce::Thread::sleep (10);
    }

    ended = true;
    // A tool ended by SIGINT (2) reports 130.
    result.exitCode = status == -1 ? -1 : WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    result.out = outFile.loadFileAsString();
    result.err = errFile.loadFileAsString();
    return result;
}

juce::StringArray ToolSandbox::filesPresent() const
{
    juce::StringArray names;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
    {
        // Paths are relative to the sandbox, so the .config prefix check drops the settings and
        // capture files at any depth below it.
        const auto relative = entry.getFile().getRelativePathFrom (folder);

        if (! relative.startsWith (".config"))
            names.add (relative);
    }

    // A fixed, case-sensitive order lets tests compare the joined list with a literal string.
    names.sort (false);
    return names;
}

void writeWav (const juce::File& file, const std::vector<float>& samples, double sampleRate)
{
    // FileOutputStream writes after any existing content, so an old file is removed first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, 1, 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    // The writer owns the stream once it is created; if it were not created, the assertion returns
    // first and the unique_ptr still deletes the stream.
    stream.release();

    const float* channels[] = {samples.data()};
    // The writer finishes the file when its unique_ptr goes out of scope at the return.
    ASSERT_TRUE (writer->writeFromFloatArrays (channels, 1, (int) samples.size()));
}

std::vector<float> readChannel0 (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
    {
        ADD_FAILURE() << "cannot read " << file.getFullPathName();
        return {};
    }

    // The buffer holds every channel for the whole file, although only channel 0 is returned.
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return {buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples()};
}

std::vector<double> readPresetTable (const juce::File& file)
{
    const auto decoded = decodeTransferFunctionPresetFile (file);
    // EXPECT rather than ASSERT, so the test goes on; the values are returned whether or not
    // decoding succeeded.
    EXPECT_TRUE (decoded.ok) << file.getFullPathName() << ": " << decoded.errorMessage;
    return decoded.values;
}

double reportedModelErrorDb (const juce::String& summary)
{
    EXPECT_TRUE (summary.contains ("static-model error ")) << summary;
    // getDoubleValue reads the leading number, so "static-model error -42.5 dB" gives -42.5.
    return summary.fromFirstOccurrenceOf ("static-model error ", false, false).getDoubleValue();
}

double reportedLatency (const juce::String& err)
{
    // Checked first, because this message has no "the input by " phrase.
    if (err.contains ("latency: no delay"))
        return 0.0;

    EXPECT_TRUE (err.contains ("the input by ")) << err;
    return err.fromFirstOccurrenceOf ("the input by ", false, false).getDoubleValue();
}

// Two passes: the first finds the curve's largest magnitude at the table's own x points, and the
// second compares each entry with the curve divided by that peak; tanh (3x), for example, peaks
// near 0.995 and is scaled to 1.
double largestDeviation (const std::vector<double>& table, const std::function<double (double)>& curve)
{
    double peak = 0.0;

    for (size_t k = 0; k < table.size(); ++k)
        peak = std::max (peak, std::abs (curve (tableX (k, table.size()))));

    double worst = 0.0;

    for (size_t k = 0; k < table.size(); ++k)
        worst = std::max (worst, std::abs (table[k] - curve (tableX (k, table.size())) / peak));

    return worst;
}

juce::StringArray fileNamesIn (const juce::File& folder)
{
    juce::StringArray names;

    // Not recursive; only plain file names are collected.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        names.add (entry.getFile().getFileName());

    names.sort (false);
    return names;
}

std::vector<juce::StringArray> csvRows (const juce::File& file)
{
    std::vector<juce::StringArray> rows;

    // Trimming drops the final newline, so no empty last row is produced.
    for (const auto& line : juce::StringArray::fromLines (file.loadFileAsString().trim()))
    {
        juce::StringArray fields;
        // The quote character keeps commas inside quotes together, and unquoted() then strips the
        // quotes: a,"b,c" gives the fields a and b,c.
        fields.addTokens (line, ",", "\"");
        fields.trim();

        for (auto& field : fields)
            field = field.unquoted();

        rows.push_back (fields);
    }

    return rows;
}
