/*
 * Implements the sweep command, which measures one device once per step while one or two settings
 * vary, by running this executable's measure command in a child process for each step. runSweep
 * refuses recording inputs and validates everything in readSweep, then resolves the source.
 * planSteps builds and pre-checks one measure command line per step. runSteps runs those commands
 * in parallel; finishStep turns each process outcome into a StepResult and report lines, and
 * StepPrinter keeps the output in step order. writeSummaries then writes the optional CSV and PNG
 * from all the results, before the final line and exit code.
 */
#include "commands/Commands.h"
#include "measure/MeasureOptions.h"
#include "output/OutputFiles.h"
#include "output/PlotFrame.h"
#include "output/PresetNaming.h"
#include "platform/Interruption.h"
#include "sweep/ProcessPool.h"
#include "sweep/StepReport.h"
#include "sweep/SweepSource.h"
#include "sweep/SweepSummary.h"

#include "presets/PresetDecoder.h"

#include <iostream>

namespace
{
/** The measure options that a sweep sets itself or that mean something else in it. */
const juce::StringArray replacedMeasureOptions{"out", "png", "csv", "help", "input", "output"};

// Built once, on first use. The list holds the sweep's own --vary and --out-dir, then every
// measure option not in replacedMeasureOptions in measure's order, then the sweep's own png, csv,
// jobs and help.
const std::vector<OptionSpec>& sweepOptions()
{
    static const auto specs = []
    {
        std::vector<OptionSpec> list{
            {"vary", "NAME=FROM:TO:STEPS",
             "level (dBFS), drive (built-in) or a plug-in parameter; NAME=v1,v2,... lists values; two make a "
             "grid; a live device varies the level only",
             true},
            {"out-dir", "DIR", "folder for the presets, one per step (required)"},
        };

        // The skipped names either get a sweep meaning of their own below or are set per step,
        // such as --out.
        for (const auto& option : measureOptionSpecs())
            if (! replacedMeasureOptions.contains (option.name))
                list.push_back (option);

        list.push_back ({"png", "FILE", "write the curves of all steps and the static-model error by step"});
        list.push_back (
            {"csv", "FILE", "write one row per step: values, static-model error, latency, fit time"});
        list.push_back ({"jobs", "N",
                         "steps measured at once, 1 to 64 (default: the number of cores); a live device "
                         "measures one at a time, and a larger N is ignored"});
        list.push_back ({"help", nullptr, "show this help"});
        return list;
    }();

    return specs;
}

/** How many steps are measured at once. A built-in device and a plug-in exist anew in every step's
    own process, so steps run side by side. A live device exists once: a sweep of one must run its
    steps one after another, and this is the place that decides it. */
int stepsAtOnce (SourceKind source, int jobs)
{
    switch (source)
    {
        case SourceKind::builtin:
        case SourceKind::plugin:
            return jobs;
        case SourceKind::live:
            return 1;
    }

    // Reached only for a value outside the three cases; it falls back to one step at a time.
    return 1;
}

juce::File fileArgument (const Arguments& args, const juce::String& name)
{
    // A relative path resolves against the working directory. An option that was not given yields
    // the default File, which callers compare with juce::File() to mean "not requested".
    return args.has (name) ? juce::File::getCurrentWorkingDirectory().getChildFile (args.text (name))
                           : juce::File();
}

/** The options as measure takes them, in the order of its list; "--name=value", so that a value
    starting with "--" stays a value. */
juce::StringArray measureArgumentsOf (const Arguments& args)
{
    // Walking measureOptionSpecs keeps measure's order. Each value of a repeated option is
    // forwarded separately, and an option without a value name is forwarded as a bare --name.
    juce::StringArray forwarded;

    for (const auto& option : measureOptionSpecs())
        if (! replacedMeasureOptions.contains (option.name))
            for (const auto& value : args.all (option.name))
                forwarded.add (juce::String ("--") + option.name +
                               (option.valueName != nullptr ? "=" + value : ""));

    return forwarded;
}

/** A varied setting must not also be given once for all steps. */
void checkNotAlsoFixed (Arguments& args, const Variation& variation)
{
    // A parameter clash is found by the name before '=' in each --param, trimmed and compared
    // without case; for example, --param " Gain =0.5" clashes with a varied parameter named gain.
    if (variation.target == Variation::Target::pluginParameter)
    {
        for (const auto& setting : args.all ("param"))
            if (setting.upToFirstOccurrenceOf ("=", false, false).trim().equalsIgnoreCase (variation.name))
                args.fail ("--param " + setting + " fixes what --vary " + variation.name +
                           " varies; give one");

        return;
    }

    // A level or drive variation clashes with the single --level or --drive option of the same
    // name.
    const auto option = variation.target == Variation::Target::level ? "level" : "drive";

    if (args.has (option))
        args.fail (juce::String ("--") + option + " fixes what --vary " + option + " varies; give one");
}

/** Steps that run side by side hold their signals in memory at once: as many as half the machine's
    memory holds. A --jobs given that asks for more is refused with the figures; the default is lowered. */
void limitStepsAtOnceToMemory (Arguments& args, Sweep& sweep)
{
    // fitting is the budget divided by one step's memory, clamped to 1..64. For example, a budget
    // of 4000 MB with 300 MB per step allows 13 steps at once.
    const auto perStep = measurementMemoryBytes (sweep.shared);
    const auto fitting =
        (int) juce::jlimit ((juce::int64) 1, (juce::int64) 64, measurementMemoryBudget() / perStep);

    // A live source runs one step at a time, which always passes because fitting is at least 1.
    if (stepsAtOnce (sweep.kind, sweep.jobs) <= fitting)
        return;

    if (args.has ("jobs"))
        args.fail ("--jobs " + juce::String (sweep.jobs) + " would hold " + juce::String (sweep.jobs) +
                   " steps of about " + memoryText (perStep) + " each in memory at once (" +
                   memoryText (perStep * sweep.jobs) + "), more than half of this machine's " +
                   memoryText (2 * measurementMemoryBudget()) + ": give --jobs " + juce::String (fitting) +
                   " or less, or a shorter --seconds");
    else
        sweep.jobs = fitting;
}

bool readSweep (Arguments& args, Sweep& sweep)
{
    if (! args.positionals().isEmpty())
        args.fail ("unexpected argument \"" + args.positionals()[0] + "\" (see --help)");

    // Exactly one source option is required; giving none, or two or three, fails with the same
    // message.
    if ((args.has ("dut") ? 1 : 0) + (args.has ("plugin") ? 1 : 0) + (args.has ("device") ? 1 : 0) != 1)
        args.fail ("choose the device to sweep: --dut builtin:NAME, --plugin PATH or --device TYPE[:NAME]");

    sweep.kind = args.has ("dut")      ? SourceKind::builtin
                 : args.has ("plugin") ? SourceKind::plugin
                                       : SourceKind::live;
    // The default for jobs is the core count clamped to 1..64, the same range the option accepts.
    sweep.jobs = args.integer ("jobs", juce::jlimit (1, 64, juce::SystemStats::getNumCpus()), 1, 64);

    if (! args.has ("out-dir"))
        args.fail ("a sweep needs --out-dir DIR for its presets");

    sweep.outDir = fileArgument (args, "out-dir");
    sweep.pngFile = fileArgument (args, "png");
    sweep.csvFile = fileArgument (args, "csv");

    // Checked before writability, so that a file in the way gets its own message.
    if (sweep.outDir.existsAsFile())
        args.fail ("--out-dir " + displayPath (sweep.outDir) + " is a file, not a folder");

    // A file in the folder stands for the presets: the folder must exist or be creatable, and writable.
    if (! args.failed() && checkWritableTarget (sweep.outDir.getChildFile ("step.tfunc")).failed())
        args.fail ("--out-dir " + displayPath (sweep.outDir) +
                   ": cannot write presets there (not a writable folder)");

    // Once args has failed, later files are not checked, so at most one unwritable summary file is
    // reported here.
    for (const auto& file : {sweep.pngFile, sweep.csvFile})
        if (file != juce::File() && ! args.failed())
            if (auto check = checkWritableTarget (file); check.failed())
                args.fail (check.getErrorMessage());

    // Variations are parsed against sweep.kind, which must already be set, since what a variation
    // may target depends on the source.
    const auto varied = args.all ("vary");

    // Even when the count is wrong, each --vary given is still parsed below, so its own errors can
    // be reported too.
    if (varied.isEmpty() || varied.size() > 2)
        args.fail ("give one --vary, or two for a grid");

    for (const auto& option : varied)
    {
        Variation variation;

        if (auto r = parseVariation (option, sweep.kind, variation); r.failed())
            args.fail (r.getErrorMessage());

        // Two variations count as the same when both target and name match, ignoring case.
        for (const auto& other : sweep.variations)
            if (other.target == variation.target && other.name.equalsIgnoreCase (variation.name))
                args.fail ("--vary " + variation.name + " is given twice");

        checkNotAlsoFixed (args, variation);
        sweep.variations.push_back (variation);
    }

    // The step count needs every variation parsed, so it is reached only when nothing has failed
    // so far.
    if (args.failed())
        return false;

    // The grid holds the product of the value counts: two variations with 5 and 4 values give 20
    // steps.
    size_t count = 1;

    for (const auto& variation : sweep.variations)
        count *= (size_t) variation.values.size();

    // The limit is checked before sweepGrid builds the steps, so an oversized grid is refused
    // without being built.
    if (count > (size_t) maxSweepSteps)
    {
        args.fail ("the grid has " + juce::String (count) + " steps, more than " +
                   juce::String (maxSweepSteps));
        return false;
    }

    sweep.steps = sweepGrid (sweep.variations);

    // The options every step shares must be right on their own.
    sweep.sharedArguments = measureArgumentsOf (args);
    // The shared options are reparsed with measure's own reader, as every step receives them, so
    // errors common to all steps are reported once here instead of once per step.
    Arguments shared (sweep.sharedArguments, measureOptionSpecs());

    if (! readMeasureSettings (shared, sweep.shared))
        args.fail (shared.errorMessage());

    // This depends on sweep.shared.builtinName, which readMeasureSettings fills above, so the
    // check must come after it.
    for (const auto& variation : sweep.variations)
        if (variation.target == Variation::Target::drive && sweep.shared.builtinName != "tanh")
            args.fail ("--vary " + variation.name + " applies to builtin:tanh only");

    sweep.artist = args.text ("artist");

    // The memory per step depends on the shared measure settings, so the limit is applied only
    // once they have been read without error.
    if (! args.failed())
        limitStepsAtOnceToMemory (args, sweep);

    return ! args.failed();
}

//==============================================================================
juce::String stepName (const Sweep& sweep, const SweepStep& step)
{
    // Gives the step's number over the total, followed by its values as describeStep words them.
    return "step " + juce::String (step.number) + "/" + juce::String ((int) sweep.steps.size()) + " (" +
           describeStep (sweep.variations, step) + ")";
}

juce::StringArray stepArguments (const Sweep& sweep, const SweepStep& step, const juce::File& preset)
{
    // A step's command line is the shared options, then one argument per variation chosen by the
    // step's value index, then --out for its preset.
    auto args = sweep.sharedArguments;

    for (size_t i = 0; i < sweep.variations.size(); ++i)
        args.add (sweep.variations[i].measureArgument (step.valueIndices[i]));

    // The --out= form keeps a path that starts with "--" a value, as in measureArgumentsOf.
    args.add ("--out=" + preset.getFullPathName());
    return args;
}

/** What a step says when the sweep reports it: its line on standard output, or its failure and notes on
    standard error. */
struct StepReportLines
{
    // out goes to standard output and err to standard error; StepPrinter writes err first.
    juce::String out, err;
};

void finishStep (const Sweep& sweep, const SweepStep& step, const ProcessOutcome& outcome, StepResult& result,
                 StepReportLines& report)
{
    const auto name = stepName (sweep, step);

    // Only lines starting with "warning: " or "note: " are passed on from measure's standard
    // error, each prefixed with the step's name.
    for (const auto& line : juce::StringArray::fromLines (outcome.err))
        if (line.startsWith ("warning: ") || line.startsWith ("note: "))
            report.err << name << ": " << line << "\n";

    // The first failing stage names the failure, checked in this order: an interrupt with a failed
    // process counts as interrupted rather than as measure's own error, then the exit status, a
    // missing summary, the preset rename, and finally a preset that does not decode.
    if (interruptRequested() && ! outcome.succeeded())
        result.failure = "interrupted";
    else if (! outcome.succeeded())
        result.failure = measureFailure (outcome);
    else if (! readMeasureSummary (outcome, result))
        result.failure = "measure gave no summary";
    else if (auto named =
                 namePresetFile (result.preset, sweep.source + " " + describeStep (sweep.variations, step));
             named.failed())
        result.failure = named.getErrorMessage();
    else if (auto decoded = decodeTransferFunctionPresetFile (result.preset); ! decoded.ok)
        result.failure = "the preset does not read back: " + decoded.errorMessage;
    else
    {
        // The decoded values are kept for the family plot and the CSV; measured marks the step as
        // a success for the final count.
        result.table = decoded.values;
        result.measured = true;
    }

    if (! result.measured)
    {
        report.err << "quenmark-probe sweep: " << name << " failed: " << result.failure << "\n";
        return;
    }

    // The parameters as the plug-in reads them back, to set beside the values asked for.
    juce::StringArray readBack;

    // Each standard-error line that starts with "parameter " is reworded: "parameter gain = 0.5"
    // becomes "parameter gain reads 0.5".
    for (const auto& line : linesStartingWith (outcome.err, "parameter "))
        readBack.add (line.replace (" = ", " reads "));

    report.out << name << ": static-model error " << juce::String (result.staticModelErrorDb, 1) << " dB"
               << (result.polarityInverted ? ", polarity inverted" : "") << ", latency "
               << juce::String (result.latency, 2) << " samples, fit " << juce::String (result.fitSeconds, 2)
               << " s" << (readBack.isEmpty() ? juce::String() : "; " + readBack.joinIntoString (", "))
               << "; wrote " << displayPath (result.preset) << "\n";
}

/** The steps ready to run, each a measure command, and the results of all steps, where the steps whose
    options measure refuses have already failed with its reason. */
struct StepPlan
{
    // results has one entry per step, in step order.
    std::vector<StepResult> results;
    // Holds commands only for steps that passed the check.
    std::vector<juce::StringArray> commands;
    // Maps each command's index back to its step. For example, if step 1 of steps 0..2 fails its
    // check, the commands belong to steps {0, 2}.
    std::vector<size_t> stepOfCommand;
};

StepPlan planSteps (const Sweep& sweep)
{
    StepPlan plan;
    plan.results.resize (sweep.steps.size());
    // Each step reruns this same executable with its measure command.
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto count = (int) sweep.steps.size();

    for (size_t i = 0; i < sweep.steps.size(); ++i)
    {
        const auto& step = sweep.steps[i];
        auto& result = plan.results[i];
        // The preset path is chosen before the arguments are built, because --out needs it.
        result.preset = sweep.outDir.getChildFile (
            presetFileName (sweep.source, sweep.variations, step, count, sweep.artist));
        const auto args = stepArguments (sweep, step, result.preset);

        MeasureSettings settings;
        // The full command line is checked with measure's own reader before any process starts. A
        // step whose varied value measure refuses fails here, with measure's message and no
        // process.
        Arguments checked (args, measureOptionSpecs());

        if (! readMeasureSettings (checked, settings))
        {
            result.failure = checked.errorMessage();
            continue;
        }

        juce::StringArray command{program, "measure"};
        command.addArray (args);
        plan.commands.push_back (command);
        plan.stepOfCommand.push_back (i);
    }

    return plan;
}

/** Prints the steps' reports in step order as they become ready, whatever order the steps end in. */
class StepPrinter
{
public:
    // One slot per step, none ready yet.
    explicit StepPrinter (size_t count)
        : reports (count)
        , ready (count, false)
    {
    }

    void add (size_t step, StepReportLines lines)
    {
        reports[step] = std::move (lines);
        ready[step] = true;

        // Prints the run of ready reports that starts at next. For steps 0..3 with reports
        // arriving for 2, 0 and 1, step 0 prints on the second add and steps 1 and 2 on the third,
        // while step 3 waits.
        for (; next < ready.size() && ready[next]; ++next)
        {
            std::cerr << reports[next].err << std::flush;
            std::cout << reports[next].out << std::flush;
        }
    }

private:
    std::vector<StepReportLines> reports;
    std::vector<bool> ready;
    // The first step whose report has not yet been printed.
    size_t next = 0;
};

/** Runs the planned steps, each in a measure process of its own, as many at once as the source
    allows, and reports them in step order. */
std::vector<StepResult> runSteps (const Sweep& sweep, StepPlan plan)
{
    StepPrinter printer (plan.results.size());
    std::vector<bool> ran (plan.results.size(), false);

    // Steps that failed in planning are handed to the printer first, so that the in-order output
    // does not wait on them.
    for (size_t i = 0; i < plan.results.size(); ++i)
        if (plan.results[i].failure.isNotEmpty())
            printer.add (i, {{},
                             "quenmark-probe sweep: " + stepName (sweep, sweep.steps[i]) +
                                 " failed: " + plan.results[i].failure + "\n"});

    // Ctrl-C or SIGTERM ends the running steps and starts no more; the steps that finished are
    // summarised. A sweep killed outright takes its steps with it.
    const ScopedInterruptCatcher catcher;
    askChildrenToEndWithThisProcess();

    // At most stepsAtOnce commands run together. The callback receives the command's index, which
    // stepOfCommand turns into the step index used by results and the printer.
    runProcesses (
        plan.commands, stepsAtOnce (sweep.kind, sweep.jobs),
        [&] (size_t index, const ProcessOutcome& outcome)
        {
            const auto step = plan.stepOfCommand[index];
            StepReportLines lines;
            // Marks the step as having ended, so the pass below can tell which commands never ran.
            ran[step] = true;
            finishStep (sweep, sweep.steps[step], outcome, plan.results[step], lines);
            printer.add (step, lines);
        },
        interruptRequested);

    // A command that never called back (it was not started before an interrupt) fails here. It
    // gets an empty report so the printer can move past it and flush the later steps.
    for (auto step : plan.stepOfCommand)
        if (! ran[step])
        {
            plan.results[step].failure = "not measured: the sweep was interrupted";
            printer.add (step, {});
        }

    return plan.results;
}

juce::Result writeSummaries (const Sweep& sweep, const std::vector<StepResult>& results,
                             juce::StringArray& written)
{
    // A default File means the option was not given.
    if (sweep.csvFile != juce::File())
    {
        // The CSV is built from every result, failed steps included; sweepSummaryCsv decides how
        // those appear.
        const auto csv = sweepSummaryCsv (sweep, results);

        if (auto r = writeFileAtomically (sweep.csvFile,
                                          [&] (const juce::File& f) { return f.replaceWithText (csv); });
            r.failed())
            return r;

        written.add (displayPath (sweep.csvFile));
    }

    if (sweep.pngFile != juce::File())
    {
        // The first file that fails to write ends the function; a CSV already written stays in the
        // written list.
        if (auto r = writePngFile (sweep.pngFile, renderFamilyPlot (sweepFamilyPlot (sweep, results)));
            r.failed())
            return r;

        written.add (displayPath (sweep.pngFile));
    }

    return juce::Result::ok();
}
} // namespace

int runSweep (const juce::StringArray& argList)
{
    // Taken before anything else, so the reported total includes parsing, planning and writing the
    // summaries.
    const auto started = juce::Time::getMillisecondCounterHiRes();

    // Checked on the raw arguments before parsing, in both the --input X and --input=X forms,
    // because sweepOptions leaves these options out.
    for (const auto& arg : argList)
        if (juce::StringArray{"--input", "--output"}.contains (arg.upToFirstOccurrenceOf ("=", false, false)))
            return reportFailure ("sweep",
                                  "a sweep plays its own test signal through a device; recordings cannot be "
                                  "swept (choose --dut or --plugin)",
                                  exitUsage);

    Arguments args (argList, sweepOptions());

    if (args.has ("help"))
    {
        std::cout << formatHelp (
            "quenmark-probe sweep (--dut builtin:NAME | --plugin PATH |\n"
            "       --device TYPE[:NAME] --send OUT --return IN [--reference IN2])\n"
            "       --vary NAME=FROM:TO:STEPS [--vary ...] --out-dir DIR [options]",
            "Measures the device once per step, as measure does, while one or two settings change, and "
            "writes a preset\nper step, named \"<source> <step> <setting>.tfunc\" so that the files sort in "
            "step order. Steps run side by\nside, each in a process of its own: a step that fails or "
            "crashes is reported and the others go on.\nThe measure options below apply to every step.\n\n"
            "A live device (--device) has one unit and one signal path: its steps run strictly one after "
            "another,\nwhatever --jobs says, and only --vary level applies (a step above 0 dBFS is refused, "
            "one that clips\nfails). The files are named after the return port or channel.",
            sweepOptions());
        return 0;
    }

    Sweep sweep;

    if (! readSweep (args, sweep))
        return reportFailure ("sweep", args.errorMessage(), exitUsage);

    // One unit, one signal path: a live device's steps never overlap, whatever --jobs asks.
    if (sweep.kind == SourceKind::live && args.has ("jobs") && sweep.jobs > 1)
        std::cerr << "note: a live device measures one step at a time; --jobs " << sweep.jobs << " is ignored"
                  << std::endl;

    // resolveSweepSource may change failureCode, so that its own failure carries the exit code it
    // chooses.
    auto failureCode = exitFailure;

    if (auto r = resolveSweepSource (sweep, failureCode); r.failed())
        return reportFailure ("sweep", r.getErrorMessage(), failureCode);

    auto plan = planSteps (sweep);

    // Options that measure refuses in every step are wrong options, not failed steps.
    if (plan.commands.empty())
        return reportFailure ("sweep", plan.results.front().failure, exitUsage);

    // The folder is created only after planning has succeeded, so a usage error leaves no new
    // folder behind.
    if (auto r = sweep.outDir.createDirectory(); r.failed())
        return reportFailure (
            "sweep", "cannot create the folder " + displayPath (sweep.outDir) + ": " + r.getErrorMessage(),
            exitFailure);

    const auto results = runSteps (sweep, std::move (plan));
    // Counts every step that was not measured: those refused in planning, those that failed, and
    // those cut off by an interrupt.
    const auto failed =
        (int) std::count_if (results.begin(), results.end(), [] (const auto& r) { return ! r.measured; });
    const auto total = (int) results.size();

    juce::StringArray written;

    if (auto r = writeSummaries (sweep, results, written); r.failed())
        return reportFailure ("sweep", r.getErrorMessage(), exitFailure);

    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    // The min keeps the figure honest for short sweeps: 3 steps with jobs set to 8 report "3 at a
    // time".
    std::cout << "swept " << sweep.sourceTitle << " in " << total << (total == 1 ? " step, " : " steps, ")
              << std::min (total, stepsAtOnce (sweep.kind, sweep.jobs)) << " at a time: " << (total - failed)
              << (total - failed == 1 ? " preset in " : " presets in ") << displayPath (sweep.outDir)
              << (written.isEmpty() ? juce::String() : "; wrote " + written.joinIntoString (", "))
              << "; total " << juce::String (seconds, 2) << " s" << std::endl;

    // Checked after the summary line and files are written, so an interrupted sweep still reports
    // and keeps what it measured.
    if (interruptRequested())
        return reportFailure ("sweep",
                              juce::String ("interrupted (") + interruptName() + ") with " +
                                  juce::String (total - failed) + " of " + juce::String (total) +
                                  " steps measured; the summary holds those",
                              interruptExitCode());

    if (failed > 0)
        return reportFailure (
            "sweep", juce::String (failed) + " of " + juce::String (total) + " steps failed", exitFailure);

    return 0;
}
