/*
 * Runs the sweep command, which measures a built-in device or a plug-in once per step while one or
 * two settings change, each step running as a measure process of this same program. readSweep
 * parses and cross-checks the options into a Sweep, resolveSource names the source and checks
 * plug-in parameters, planSteps builds and pre-checks one measure command per step, runSteps runs
 * them and finishStep reads each step's output and preset, and writeSummaries writes the optional
 * CSV and plot. runSweep calls them in that order; after resolveSource the Sweep is only read, and
 * results are indexed like sweep.steps.
 */
#include "Commands.h"
#include "FamilyPlot.h"
#include "MeasureOptions.h"
#include "OutputFiles.h"
#include "PlotFrame.h"
#include "PluginHost.h"
#include "PluginParameters.h"
#include "PresetNaming.h"
#include "ProcessPool.h"
#include "SweepPlan.h"

#include "presets/PresetDecoder.h"

#include <iostream>

namespace
{
/** The measure options that a sweep sets itself or that mean something else in it. */
const juce::StringArray replacedMeasureOptions{"out", "png", "csv", "help", "input", "output"};

// Built once on first use: the sweep's own options come first, then measure's options except the
// replaced ones, then png, csv, jobs and help with their sweep meanings.
const std::vector<OptionSpec>& sweepOptions()
{
    static const auto specs = []
    {
        std::vector<OptionSpec> list{
            {"vary", "NAME=FROM:TO:STEPS",
             "level (dBFS), drive (built-in) or a plug-in parameter; NAME=v1,v2,... lists values; two make a "
             "grid",
             true},
            {"out-dir", "DIR", "folder for the presets, one per step (required)"},
        };

        for (const auto& spec : measureOptionSpecs())
            if (! replacedMeasureOptions.contains (spec.name))
                list.push_back (spec);

        list.push_back ({"png", "FILE", "write the curves of all steps and the static-model error by step"});
        list.push_back (
            {"csv", "FILE", "write one row per step: values, static-model error, latency, fit time"});
        list.push_back ({"jobs", "N", "steps measured at once, 1 to 64 (default: the number of cores)"});
        list.push_back ({"help", nullptr, "show this help"});
        return list;
    }();

    return specs;
}

enum class SourceKind
{
    builtin,
    plugin
};

/** How many steps are measured at once. A built-in device and a plug-in exist anew in every step's
    own process, so steps run side by side. A live device exists once: a sweep of one must run its
    steps one after another, and this is the place that decides it. */
int stepsAtOnce (SourceKind source, int jobs)
{
    // Both enumerators return jobs, so the final return is reached only for a value outside the
    // enum.
    switch (source)
    {
        case SourceKind::builtin:
        case SourceKind::plugin:
            return jobs;
    }

    return 1;
}

// Filled by readSweep, then completed by resolveSource, which sets the source names and the
// parameter labels.
struct Sweep
{
    SourceKind kind = SourceKind::builtin;
    juce::String source;      // as file and preset names show it: "tanh", a plug-in's name
    juce::String sourceTitle; // as the plot's title shows it
    // One entry per --vary, in command-line order.
    std::vector<Variation> variations;
    // Results, CSV rows and plot steps all share this indexing.
    std::vector<SweepStep> steps;
    juce::StringArray sharedArguments; // the measure options every step gets
    MeasureSettings shared;            // the same, read
    juce::File outDir, pngFile, csvFile;
    juce::String artist; // in file names, when given
    // Between 1 and 64, from --jobs or the core count.
    int jobs = 1;
};

/** What one step gave. */
struct StepResult
{
    // Set only when finishStep has read the summary, named the preset and decoded it back.
    bool measured = false;
    // Empty while the step has not failed; filled either by planSteps' pre-check or by finishStep.
    juce::String failure;
    double staticModelErrorDb = 0.0;
    double latency = 0.0; // samples the output lags the input (negative: leads)
    double fitSeconds = 0.0;
    // Set by planSteps to the path the step's --out points at.
    juce::File preset;
    std::vector<double> table;
};

juce::File fileArgument (const Arguments& args, const juce::String& name)
{
    // An absent option gives the default File, which later code compares against to mean "not
    // given".
    return args.has (name) ? juce::File::getCurrentWorkingDirectory().getChildFile (args.text (name))
                           : juce::File();
}

/** The options as measure takes them, in the order of its list; "--name=value", so that a value
    starting with "--" stays a value. */
juce::StringArray measureArgumentsOf (const Arguments& args)
{
    // Follows measure's option list rather than the command line, so "--param gain=3" becomes
    // "--param=gain=3"; an option without a value becomes just "--name".
    juce::StringArray forwarded;

    for (const auto& spec : measureOptionSpecs())
        if (! replacedMeasureOptions.contains (spec.name))
            for (const auto& value : args.all (spec.name))
                forwarded.add (juce::String ("--") + spec.name +
                               (spec.valueName != nullptr ? "=" + value : ""));

    return forwarded;
}

/** A varied setting must not also be given once for all steps. */
void checkNotAlsoFixed (Arguments& args, const Variation& variation)
{
    if (variation.target == Variation::Target::pluginParameter)
    {
        // Only the name part before '=' is compared, case-insensitively, with the varied name.
        for (const auto& setting : args.all ("param"))
            if (setting.upToFirstOccurrenceOf ("=", false, false).trim().equalsIgnoreCase (variation.name))
                args.fail ("--param " + setting + " fixes what --vary " + variation.name +
                           " varies; give one");

        return;
    }

    // Any variation that is neither a plug-in parameter nor level is checked against --drive.
    const auto option = variation.target == Variation::Target::level ? "level" : "drive";

    if (args.has (option))
        args.fail (juce::String ("--") + option + " fixes what --vary " + option + " varies; give one");
}

bool readSweep (Arguments& args, Sweep& sweep)
{
    // readSweep keeps checking after a failure and returns the combined state at the end.
    if (! args.positionals().isEmpty())
        args.fail ("unexpected argument \"" + args.positionals()[0] + "\" (see --help)");

    // Giving both options or neither is the same error.
    if (args.has ("dut") == args.has ("plugin"))
        args.fail ("choose the device to sweep: --dut builtin:NAME or --plugin PATH");

    sweep.kind = args.has ("dut") ? SourceKind::builtin : SourceKind::plugin;
    // The default is the core count clamped to 1..64, so a machine with 128 cores runs 64 steps at
    // once by default.
    sweep.jobs = args.integer ("jobs", juce::jlimit (1, 64, juce::SystemStats::getNumCpus()), 1, 64);

    if (! args.has ("out-dir"))
        args.fail ("a sweep needs --out-dir DIR for its presets");

    sweep.outDir = fileArgument (args, "out-dir");
    sweep.pngFile = fileArgument (args, "png");
    sweep.csvFile = fileArgument (args, "csv");

    if (sweep.outDir.existsAsFile())
        args.fail ("--out-dir " + displayPath (sweep.outDir) + " is a file, not a folder");

    // A file in the folder stands for the presets: the folder must exist or be creatable, and writable.
    for (const auto& file : {sweep.outDir.getChildFile ("step.tfunc"), sweep.pngFile, sweep.csvFile})
        if (file != juce::File() && ! args.failed())
            if (auto check = checkWritableTarget (file); check.failed())
                args.fail (check.getErrorMessage());

    const auto varied = args.all ("vary");

    // Zero variations or three or more are refused.
    if (varied.isEmpty() || varied.size() > 2)
        args.fail ("give one --vary, or two for a grid");

    for (const auto& option : varied)
    {
        Variation variation;

        if (auto r = parseVariation (option, sweep.kind == SourceKind::builtin, variation); r.failed())
            args.fail (r.getErrorMessage());

        // The same target with the same name, in any letter case, may be varied only once.
        for (const auto& other : sweep.variations)
            if (other.target == variation.target && other.name.equalsIgnoreCase (variation.name))
                args.fail ("--vary " + variation.name + " is given twice");

        checkNotAlsoFixed (args, variation);
        sweep.variations.push_back (variation);
    }

    // Stops here because the variations may be incomplete and their step count would be
    // meaningless.
    if (args.failed())
        return false;

    // The step count is the product of the value counts, e.g. 5 levels by 4 drive values gives 20;
    // it is checked against maxSweepSteps before sweepGrid builds the steps.
    size_t count = 1;

    for (const auto& variation : sweep.variations)
        count *= (size_t) variation.values.size();

    if (count > (size_t) maxSweepSteps)
    {
        args.fail ("the grid has " + juce::String (count) + " steps, more than " +
                   juce::String (maxSweepSteps));
        return false;
    }

    sweep.steps = sweepGrid (sweep.variations);

    // The options every step shares must be right on their own.
    sweep.sharedArguments = measureArgumentsOf (args);
    // The shared options are parsed with measure's own specs, and any error they raise is copied
    // onto args.
    Arguments shared (sweep.sharedArguments, measureOptionSpecs());

    if (! readMeasureSettings (shared, sweep.shared))
        args.fail (shared.errorMessage());

    sweep.artist = args.text ("artist");
    return ! args.failed();
}

/** Names the source, and for a plug-in checks that it loads and has the parameters to vary, each
    of which then shows under the plug-in's own name. A parameter it does not have is a usage error. */
juce::Result resolveSource (Sweep& sweep, int& failureCode)
{
    // A built-in device needs no loading; its name comes from the shared measure settings.
    if (sweep.kind == SourceKind::builtin)
    {
        sweep.source = sweep.shared.builtinName;
        sweep.sourceTitle = "builtin:" + sweep.shared.builtinName;
        return juce::Result::ok();
    }

    // The plug-in is loaded here only to check it; it is freed on return, and each step loads its
    // own copy in its own process.
    std::unique_ptr<juce::AudioPluginInstance> plugin;

    if (auto r =
            loadPlugin (sweep.shared.pluginPath, sweep.shared.sampleRate, sweep.shared.blockSize, plugin);
        r.failed())
        return r;

    sweep.source = plugin->getName();
    sweep.sourceTitle = "plug-in " + plugin->getName();

    for (auto& variation : sweep.variations)
    {
        if (variation.target != Variation::Target::pluginParameter)
            continue;

        juce::AudioProcessorParameter* parameter = nullptr;

        if (auto r = findSettableParameter (*plugin, variation.name, parameter); r.failed())
        {
            // Only a missing parameter counts as a usage error; a load failure keeps the caller's
            // failure code.
            failureCode = exitUsage;
            return juce::Result::fail ("--vary " + variation.name + ": " + r.getErrorMessage());
        }

        // The plug-in's display name replaces the typed name in the CSV header, the plot title and
        // its axis.
        variation.label = parameter->getName (64);
    }

    return juce::Result::ok();
}

//==============================================================================
juce::String stepName (const Sweep& sweep, const SweepStep& step)
{
    // Gives, for example, "step 3/12 (" followed by the step's description and ")".
    return "step " + juce::String (step.number) + "/" + juce::String ((int) sweep.steps.size()) + " (" +
           describeStep (sweep.variations, step) + ")";
}

juce::StringArray stepArguments (const Sweep& sweep, const SweepStep& step, const juce::File& preset)
{
    // Every step gets the shared options first, then one argument per variation for this step's
    // value, then --out with the planned preset path.
    auto args = sweep.sharedArguments;

    for (size_t i = 0; i < sweep.variations.size(); ++i)
        args.add (sweep.variations[i].measureArgument (step.valueIndices[i]));

    args.add ("--out=" + preset.getFullPathName());
    return args;
}

/** The figures of measure's summary line "measured ...: ..., latency X a / Y b; static-model error
    e dB; wrote ...; fit f s, total t s". */
bool readSummary (const juce::String& out, StepResult& result)
{
    for (const auto& line : juce::StringArray::fromLines (out))
    {
        if (! line.startsWith ("measured "))
            continue;

        // Read from the end: a device's name may hold any text.
        const auto after = [&line] (const juce::String& marker)
        { return line.substring (line.lastIndexOf (marker) + marker.length()).getDoubleValue(); };

        // All four markers are required; a line lacking any of them makes finishStep report that
        // measure gave no summary.
        for (auto* marker : {"latency X ", " / Y ", "static-model error ", "; fit "})
            if (! line.contains (marker))
                return false;

        // The difference of the two figures: "latency X 130 / Y 100" gives 30.
        result.latency = after ("latency X ") - after (" / Y ");
        result.staticModelErrorDb = after ("static-model error ");
        result.fitSeconds = after ("; fit ");
        return true;
    }

    return false;
}

/** Lines of a step's standard error that start with prefix, without it. */
juce::StringArray linesStartingWith (const juce::String& err, const juce::String& prefix)
{
    juce::StringArray lines;

    for (const auto& line : juce::StringArray::fromLines (err))
        if (line.startsWith (prefix))
            lines.add (line.substring (prefix.length()));

    return lines;
}

/** Why a step's measurement failed, in measure's own words where it gave them. */
juce::String failureOf (const ProcessOutcome& outcome)
{
    // A process killed by a signal or one that never started gets a generic description; otherwise
    // measure's own error lines are preferred.
    if (outcome.signal != 0 || ! outcome.started)
        return "the measurement " + outcome.describeEnd();

    if (const auto reported = linesStartingWith (outcome.err, "quenmark-probe measure: ");
        ! reported.isEmpty())
        return reported.joinIntoString ("; ");

    return "measure ended with " + outcome.describeEnd();
}

void finishStep (const Sweep& sweep, const SweepStep& step, const ProcessOutcome& outcome, StepResult& result)
{
    const auto name = stepName (sweep, step);

    // Warnings and notes are forwarded with the step's name whether or not the step succeeded.
    for (const auto& line : juce::StringArray::fromLines (outcome.err))
        if (line.startsWith ("warning: ") || line.startsWith ("note: "))
            std::cerr << name << ": " << line << std::endl;

    // Each check runs only if the ones before it passed, so the failure names the first thing that
    // went wrong.
    if (! outcome.succeeded())
        result.failure = failureOf (outcome);
    else if (! readSummary (outcome.out, result))
        result.failure = "measure gave no summary";
    else if (auto named =
                 namePresetFile (result.preset, sweep.source + " " + describeStep (sweep.variations, step));
             named.failed())
        result.failure = named.getErrorMessage();
    else if (auto decoded = decodeTransferFunctionPresetFile (result.preset); ! decoded.ok)
        result.failure = "the preset does not read back: " + decoded.errorMessage;
    else
    {
        result.table = decoded.values;
        result.measured = true;
    }

    if (! result.measured)
    {
        std::cerr << "quenmark-probe sweep: " << name << " failed: " << result.failure << std::endl;
        return;
    }

    // The parameters as the plug-in reads them back, to set beside the values asked for.
    juce::StringArray readBack;

    // A line "parameter Gain = 6.0 dB" becomes "Gain reads 6.0 dB".
    for (const auto& line : linesStartingWith (outcome.err, "parameter "))
        readBack.add (line.replace (" = ", " reads "));

    std::cout << name << ": static-model error " << juce::String (result.staticModelErrorDb, 1)
              << " dB, latency " << juce::String (result.latency, 2) << " samples, fit "
              << juce::String (result.fitSeconds, 2) << " s"
              << (readBack.isEmpty() ? juce::String() : "; " + readBack.joinIntoString (", ")) << "; wrote "
              << displayPath (result.preset) << std::endl;
}

/** The steps ready to run, each a measure command, and the results of all steps, where the steps whose
    options measure refuses have already failed with its reason. */
struct StepPlan
{
    // One entry per step, indexed like sweep.steps, including steps that never got a command.
    std::vector<StepResult> results;
    // Only steps that passed the pre-check get a command.
    std::vector<juce::StringArray> commands;
    // Maps a command's index back to its step's index.
    std::vector<size_t> stepOfCommand;
};

StepPlan planSteps (const Sweep& sweep)
{
    StepPlan plan;
    plan.results.resize (sweep.steps.size());
    // Each step runs this same executable with the measure command.
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto count = (int) sweep.steps.size();

    for (size_t i = 0; i < sweep.steps.size(); ++i)
    {
        const auto& step = sweep.steps[i];
        auto& result = plan.results[i];
        // presetFileName is given the step count, so the names sort in step order.
        result.preset = sweep.outDir.getChildFile (
            presetFileName (sweep.source, sweep.variations, step, count, sweep.artist));
        const auto args = stepArguments (sweep, step, result.preset);

        MeasureSettings settings;
        // Reading each step's full argument list with measure's own reader makes a step whose
        // value measure refuses fail here, without starting a process.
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

/** Runs the planned steps, each in a measure process of its own, as many at once as the source
    allows, and reports each as it ends. */
std::vector<StepResult> runSteps (const Sweep& sweep, StepPlan plan)
{
    // Steps that failed the pre-check are reported before any process runs.
    for (size_t i = 0; i < plan.results.size(); ++i)
        if (plan.results[i].failure.isNotEmpty())
            std::cerr << "quenmark-probe sweep: " << stepName (sweep, sweep.steps[i])
                      << " failed: " << plan.results[i].failure << std::endl;

    runProcesses (plan.commands, stepsAtOnce (sweep.kind, sweep.jobs),
                  [&] (size_t index, const ProcessOutcome& outcome)
                  {
                      // runProcesses reports each command by its index in plan.commands, which
                      // stepOfCommand turns into the step's index.
                      const auto step = plan.stepOfCommand[index];
                      finishStep (sweep, sweep.steps[step], outcome, plan.results[step]);
                  });

    return plan.results;
}

//==============================================================================
juce::String csvField (const juce::String& text)
{
    // Standard CSV quoting: a field with a comma, quote or newline is wrapped in quotes and its
    // quotes doubled, so He said "hi" becomes "He said ""hi""".
    return text.containsAnyOf (",\"\n") ? "\"" + text.replace ("\"", "\"\"") + "\"" : text;
}

// Fixed columns follow the variation columns; a failed step leaves the figures and preset empty
// and fills only the failure column.
juce::String summaryCsv (const Sweep& sweep, const std::vector<StepResult>& results)
{
    juce::StringArray header{"step"};

    for (const auto& variation : sweep.variations)
        header.add (csvField (variation.label));

    header.addArray ({"static_model_error_db", "latency_samples", "fit_seconds", "preset", "failure"});
    juce::String csv = header.joinIntoString (",") + "\n";

    for (size_t i = 0; i < results.size(); ++i)
    {
        const auto& step = sweep.steps[i];
        const auto& r = results[i];
        juce::StringArray row{juce::String (step.number)};

        for (size_t v = 0; v < sweep.variations.size(); ++v)
            row.add (csvField (sweep.variations[v].values[step.valueIndices[v]]));

        if (r.measured)
            row.addArray (juce::StringArray{juce::String (r.staticModelErrorDb, 1),
                                            juce::String (r.latency, 2), juce::String (r.fitSeconds, 2),
                                            csvField (r.preset.getFileName()), juce::String()});
        else
            row.addArray (juce::StringArray{juce::String(), juce::String(), juce::String(), juce::String(),
                                            csvField (r.failure)});

        csv << row.joinIntoString (",") << "\n";
    }

    return csv;
}

FamilyPlotContent familyOf (const Sweep& sweep, const std::vector<StepResult>& results)
{
    const auto& s = sweep.shared;
    juce::StringArray labels;

    for (const auto& variation : sweep.variations)
        labels.add (variation.label);

    const auto measured =
        std::count_if (results.begin(), results.end(), [] (const auto& r) { return r.measured; });

    // Grid mode holds whenever two settings are varied.
    const bool grid = sweep.variations.size() > 1;
    const bool levelVaried =
        std::any_of (sweep.variations.begin(), sweep.variations.end(),
                     [] (const auto& v) { return v.target == Variation::Target::level; });

    FamilyPlotContent content;
    content.title = sweep.sourceTitle + ", " + labels.joinIntoString (" and ") + " swept";
    // Algorithm index 1 reads "Mean" and any other "ODR"; the capture length is shown in units of
    // 1024 samples, so 65536 shows as 64k; the level is left out when it is among the varied
    // settings.
    content.subtitle = juce::String (s.fit.algorithmIndex == 1 ? "Mean" : "ODR") + ", " +
                       juce::String (s.captureLength() / 1024) + "k, smoothing " +
                       juce::String (s.fit.smoothing) + "; " + juce::String (s.frequency) + " Hz sine" +
                       (levelVaried ? juce::String() : " at " + juce::String (s.levelDb) + " dBFS") + ", " +
                       juce::String (s.sampleRate) + " Hz; " + juce::String ((int) measured) + " of " +
                       juce::String ((int) results.size()) + " steps measured";
    const auto& first = sweep.variations[0];
    // A grid has no single value axis, so its steps go by number; one variation shows its label,
    // with its unit when it has one.
    content.stepAxisTitle = grid                     ? juce::String ("step (see the legend)")
                            : first.unit().isEmpty() ? first.label
                                                     : first.label + " (" + first.unit() + ")";

    for (size_t i = 0; i < results.size(); ++i)
    {
        const auto& step = sweep.steps[i];
        // In a grid each step is labelled by its number and grouped by its index into the first
        // variation's values; otherwise it is labelled by its value text and every step gets 0.
        content.steps.push_back (
            {describeStep (sweep.variations, step),
             grid ? juce::String (step.number) : sweep.variations[0].values[step.valueIndices[0]],
             grid ? step.valueIndices[0] : 0, results[i].measured, results[i].table,
             results[i].staticModelErrorDb});
    }

    return content;
}

juce::Result writeSummaries (const Sweep& sweep, const std::vector<StepResult>& results,
                             juce::StringArray& written)
{
    // An empty File means the option was not given.
    if (sweep.csvFile != juce::File())
    {
        const auto csv = summaryCsv (sweep, results);

        if (auto r = writeFileAtomically (sweep.csvFile,
                                          [&] (const juce::File& f) { return f.replaceWithText (csv); });
            r.failed())
            return r;

        written.add (displayPath (sweep.csvFile));
    }

    if (sweep.pngFile != juce::File())
    {
        if (auto r = writePngFile (sweep.pngFile, renderFamilyPlot (familyOf (sweep, results))); r.failed())
            return r;

        written.add (displayPath (sweep.pngFile));
    }

    return juce::Result::ok();
}
} // namespace

int runSweep (const juce::StringArray& argList)
{
    const auto started = juce::Time::getMillisecondCounterHiRes();

    // The raw arguments are checked before parsing, so "--input" or "--input=x" gets this
    // explanation instead of an unknown-option error.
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
            "quenmark-probe sweep (--dut builtin:NAME | --plugin PATH) --vary NAME=FROM:TO:STEPS [--vary "
            "...] "
            "--out-dir DIR [options]",
            "Measures the device once per step, as measure does, while one or two settings change, and "
            "writes a preset\nper step, named \"<source> <step> <setting>.tfunc\" so that the files sort in "
            "step order. Steps run side by\nside, each in a process of its own: a step that fails or "
            "crashes is reported and the others go on.\nThe measure options below apply to every step.",
            sweepOptions());
        return 0;
    }

    Sweep sweep;

    if (! readSweep (args, sweep))
        return reportFailure ("sweep", args.errorMessage(), exitUsage);

    // resolveSource can lower this to exitUsage for a parameter the plug-in lacks.
    auto failureCode = exitFailure;

    if (auto r = resolveSource (sweep, failureCode); r.failed())
        return reportFailure ("sweep", r.getErrorMessage(), failureCode);

    auto plan = planSteps (sweep);

    // Options that measure refuses in every step are wrong options, not failed steps.
    if (plan.commands.empty())
        return reportFailure ("sweep", plan.results.front().failure, exitUsage);

    // The folder is created only after planning, so options refused earlier leave no folder
    // behind.
    if (auto r = sweep.outDir.createDirectory(); r.failed())
        return reportFailure (
            "sweep", "cannot create the folder " + displayPath (sweep.outDir) + ": " + r.getErrorMessage(),
            exitFailure);

    const auto results = runSteps (sweep, std::move (plan));
    const auto failed =
        (int) std::count_if (results.begin(), results.end(), [] (const auto& r) { return ! r.measured; });
    const auto total = (int) results.size();

    juce::StringArray written;

    // Summaries are written even when some steps failed, and their rows carry the reasons.
    if (auto r = writeSummaries (sweep, results, written); r.failed())
        return reportFailure ("sweep", r.getErrorMessage(), exitFailure);

    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    std::cout << "swept " << sweep.sourceTitle << " in " << total << " steps, "
              << stepsAtOnce (sweep.kind, sweep.jobs) << " at a time: " << (total - failed) << " presets in "
              << displayPath (sweep.outDir)
              << (written.isEmpty() ? juce::String() : "; wrote " + written.joinIntoString (", "))
              << "; total " << juce::String (seconds, 2) << " s" << std::endl;

    // Any failed step gives a failing exit, but only after the presets and summaries of the other
    // steps are written.
    if (failed > 0)
        return reportFailure (
            "sweep", juce::String (failed) + " of " + juce::String (total) + " steps failed", exitFailure);

    return 0;
}
