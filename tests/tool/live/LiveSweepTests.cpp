#include "JackTestUnit.h"
#include "LargestDifference.h"
#include "PrivateJackServer.h"
#include "ToolRunner.h"

#include "update/MillisecondStopwatch.h"

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iostream>

namespace
{
constexpr double unitDrive = 3.0;
constexpr int unitDelay = 300;
const JackTestUnit::Settings tanhUnit{"quenmark-test-unit", unitDrive, unitDelay};
const juce::String presetPrefix = "quenmark-test-unit out "; // the return port, as file names show it

/** Follows, from a JACK client of its own, the connections to one port: how many there were and the
    most at any one time. A measurement connects the tool's send to the unit's input for as long as it
    plays, so two steps at once show as two connections at once. */
class ConnectionWatcher
{
public:
    ConnectionWatcher (const PrivateJackServer& server, juce::String watchedPort)
        : port (std::move (watchedPort))
    {
        jack_status_t status{};
        client = jack_client_open ("quenmark-test-watcher",
                                   (jack_options_t) (JackNoStartServer | JackServerName | JackUseExactName),
                                   &status, server.name().toRawUTF8());

        if (client == nullptr || jack_set_port_connect_callback (client, connected, this) != 0 ||
            jack_activate (client) != 0)
            startResult = juce::Result::fail ("the connection watcher cannot open on " + server.name());
    }

    ~ConnectionWatcher()
    {
        if (client != nullptr)
        {
            jack_deactivate (client);
            jack_client_close (client);
        }
    }

    ConnectionWatcher (const ConnectionWatcher&) = delete;
    ConnectionWatcher& operator= (const ConnectionWatcher&) = delete;

    juce::Result started() const { return startResult; }

    /** Waits until at least count connections were made and all of them undone again: JACK reports them
        on a thread of its own, after the tool that made them may have ended. */
    bool waitForConnectionsUndone (int count) const
    {
        for (const MillisecondStopwatch waiting; ! waiting.hasReached (10000); juce::Thread::sleep (5))
            if (made.load() >= count && current.load() == 0)
                return true;

        return false;
    }

    int connectionsMade() const { return made; }
    int mostAtOnce() const { return most; }

private:
    static void connected (jack_port_id_t a, jack_port_id_t b, int connect, void* watcher)
    {
        auto& self = *static_cast<ConnectionWatcher*> (watcher);

        for (auto id : {a, b})
            if (auto* p = jack_port_by_id (self.client, id); p != nullptr && self.port == jack_port_name (p))
            {
                if (connect != 0)
                {
                    ++self.made;
                    self.most = std::max (self.most.load(), ++self.current);
                }
                else
                {
                    --self.current;
                }
            }
    }

    const juce::String port;
    jack_client_t* client = nullptr;
    std::atomic<int> made{0}, current{0}, most{0};
    juce::Result startResult = juce::Result::ok();
};

class LiveSweep : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (server.started().wasOk()) << server.started().getErrorMessage(); }

    /** Runs the tool on the private server. A loaded machine can still wake the dummy backend late enough
        for an xrun, which fails a measurement with dropouts: such a run is taken again from scratch, its
        outputs (files or folders) removed, up to five times in all. */
    ToolRun runTool (const juce::StringArray& args, const juce::StringArray& outputs)
    {
        ToolRun run;

        for (int attempt = 0; attempt < 5; ++attempt)
        {
            for (const auto& output : outputs)
                sandbox.file (output).deleteRecursively();

            run = sandbox.run (args, {server.environment()});

            if (! run.err.contains (" during the capture: try --buffer"))
                break;

            std::cout << "[ retried  ] the dummy backend reported dropouts: " << run.err << std::endl;
        }

        return run;
    }

    /** A sweep of the unit through its input and output ports into the folder "presets" with a summary
        "summary.csv"; options follow the ports. */
    ToolRun sweep (const juce::StringArray& options)
    {
        juce::StringArray args{"sweep",
                               "--device",
                               "jack",
                               "--send",
                               "quenmark-test-unit:in",
                               "--return",
                               "quenmark-test-unit:out",
                               "--out-dir",
                               "presets",
                               "--csv",
                               "summary.csv"};
        args.addArray (options);
        return runTool (args, {"presets", "summary.csv", "family.png"});
    }

    PrivateJackServer server;
    ToolSandbox sandbox;
};

/** The curve of the unit for a sine of the given peak, scaled to peak 1 as fitted tables are. */
std::function<double (double)> unitCurve (double levelDb)
{
    return [levelDb] (double x)
    { return JackTestUnit::curve (unitDrive, std::pow (10.0, levelDb / 20.0) * x); };
}

// A level sweep of a unit on JACK: its steps run one after another, never two on the unit at once even
// when --jobs asks for more; each preset is the curve a single measure at that level gives, the files sort
// in step order, and the summary's rows follow them with the round trip as the latency.
TEST_F (LiveSweep, LevelSweepGivesTheCurvesOfSingleMeasurementsOneStepAtATime)
{
    JackTestUnit unit (server, tanhUnit);
    ConnectionWatcher watcher (server, unit.input());
    ASSERT_TRUE (unit.started().wasOk()) << unit.started().getErrorMessage();
    ASSERT_TRUE (watcher.started().wasOk()) << watcher.started().getErrorMessage();

    const auto run =
        sweep ({"--vary", "level=-18:-6:3", "--length", "16k", "--jobs", "3", "--png", "family.png"});
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_TRUE (run.err.contains ("note: a live device measures one step at a time; --jobs 3 is ignored"))
        << run.err;
    EXPECT_TRUE (run.out.contains ("swept JACK quenmark-test-unit:out (sent to quenmark-test-unit:in) in 3 "
                                   "steps, 1 at a time"))
        << run.out;

    ASSERT_TRUE (watcher.waitForConnectionsUndone (3))
        << watcher.connectionsMade() << " connections to the unit's input";
    EXPECT_EQ (watcher.mostAtOnce(), 1);

    const juce::StringArray levels{"-18", "-12", "-6"};
    juce::StringArray expectedFiles;

    for (int i = 0; i < levels.size(); ++i)
        expectedFiles.add (presetPrefix + juce::String (i + 1) + " level " + levels[i] + " dBFS.tfunc");

    ASSERT_EQ (fileNamesIn (sandbox.file ("presets")).joinIntoString ("; "),
               expectedFiles.joinIntoString ("; "));
    EXPECT_TRUE (sandbox.file ("family.png").existsAsFile());

    const auto rows = csvRows (sandbox.file ("summary.csv"));
    ASSERT_EQ (rows.size(), 4u);
    EXPECT_EQ (rows[0].joinIntoString (","),
               "step,level,static_model_error_db,latency_samples,fit_seconds,preset,failure");

    std::vector<std::vector<double>> swept;

    for (int i = 0; i < levels.size(); ++i)
    {
        const auto& row = rows[(size_t) i + 1];
        ASSERT_EQ (row.size(), 7) << row.joinIntoString (",");
        EXPECT_EQ (row[0], juce::String (i + 1));
        EXPECT_EQ (row[1], levels[i]);
        EXPECT_EQ (row[3], juce::String (unitDelay + PrivateJackServer::bufferSize) + ".00")
            << "the round trip";
        EXPECT_EQ (row[5], expectedFiles[i]);
        EXPECT_EQ (row[6], "");
        swept.push_back (readPresetTable (sandbox.file ("presets/" + expectedFiles[i])));
    }

    // Each step against a single measurement at its level, and against the unit's own curve, which tells the
    // levels apart.
    for (int i = 0; i < levels.size(); ++i)
    {
        const auto single = runTool ({"measure", "--device", "jack", "--send", "quenmark-test-unit:in",
                                      "--return", "quenmark-test-unit:out", "--level", levels[i], "--length",
                                      "16k", "--out", "single.tfunc"},
                                     {"single.tfunc"});
        ASSERT_EQ (single.exitCode, 0) << single.err;

        const auto fromMeasure = readPresetTable (sandbox.file ("single.tfunc"));
        const auto difference = largestDifference (swept[(size_t) i], fromMeasure);
        const auto curveError = largestDeviation (swept[(size_t) i], unitCurve (levels[i].getDoubleValue()));
        std::cout << "[ measured ] level " << levels[i] << " dBFS: step against measure " << difference
                  << ", against the unit's curve " << curveError << std::endl;

        EXPECT_LE (difference, 1.0e-4) << "level " << levels[i];
        EXPECT_LE (curveError, 0.003) << "level " << levels[i];
    }
}

// A step whose return clips fails with measure's reason, one above full scale is refused before it plays,
// and the steps that can be measured are.
TEST_F (LiveSweep, ClippingAndOutOfRangeStepsFailWhileTheOthersGoOn)
{
    JackTestUnit unit (server, tanhUnit);
    ConnectionWatcher watcher (server, unit.input());
    ASSERT_TRUE (unit.started().wasOk()) << unit.started().getErrorMessage();
    ASSERT_TRUE (watcher.started().wasOk()) << watcher.started().getErrorMessage();

    const auto run = sweep ({"--vary", "level=-12,0,0.5", "--length", "16k"});
    EXPECT_EQ (run.exitCode, 1) << run.err;

    for (const auto* said : {"step 2/3 (level 0 dBFS) failed: the return on quenmark-test-unit:out clips",
                             "step 3/3 (level 0.5 dBFS) failed: --level 0.5 is out of range (-60 to 0 dBFS)",
                             "quenmark-probe sweep: 2 of 3 steps failed"})
        EXPECT_TRUE (run.err.contains (said)) << "missing \"" << said << "\" in: " << run.err;

    EXPECT_TRUE (run.out.contains ("step 1/3 (level -12 dBFS): static-model error")) << run.out;
    EXPECT_EQ (fileNamesIn (sandbox.file ("presets")).joinIntoString ("; "),
               presetPrefix + "1 level -12 dBFS.tfunc");

    const auto rows = csvRows (sandbox.file ("summary.csv"));
    ASSERT_EQ (rows.size(), 4u);
    EXPECT_EQ (rows[1][6], "");
    EXPECT_TRUE (rows[2][6].startsWith ("the return on quenmark-test-unit:out clips")) << rows[2][6];
    EXPECT_TRUE (rows[3][6].contains ("out of range")) << rows[3][6];

    // The refused step never reached the unit; the two others did, one after the other.
    ASSERT_TRUE (watcher.waitForConnectionsUndone (2));
    EXPECT_EQ (watcher.mostAtOnce(), 1);
}

struct RefusalCase
{
    const char* name;
    juce::StringArray options; // after the sweep's device, send and return
    int exitCode;
    const char* said;
};

std::ostream& operator<< (std::ostream& os, const RefusalCase& c)
{
    return os << c.name;
}

class LiveSweepRefusal : public LiveSweep, public testing::WithParamInterface<RefusalCase>
{
};

// What cannot be swept on a live device is refused once, before any step, and nothing is written.
TEST_P (LiveSweepRefusal, SaysWhyOnceAndWritesNothing)
{
    const auto& c = GetParam();
    JackTestUnit unit (server, tanhUnit);
    ASSERT_TRUE (unit.started().wasOk()) << unit.started().getErrorMessage();

    auto options = c.options;
    options.addArray ({"--png", "family.png"});
    const auto run = sweep (options);

    EXPECT_EQ (run.exitCode, c.exitCode) << run.err;
    EXPECT_TRUE (run.err.contains (c.said)) << "missing \"" << c.said << "\" in: " << run.err;
    EXPECT_FALSE (run.err.contains ("step 1/")) << run.err;
    EXPECT_EQ (sandbox.filesPresent().joinIntoString (", "), "");
}

INSTANTIATE_TEST_SUITE_P (
    Cases, LiveSweepRefusal,
    testing::Values (
        RefusalCase{
            "drive", {"--vary", "drive=1,2"}, 2, "--vary drive: a live device has only level to vary"},
        RefusalCase{
            "plugin_parameter", {"--vary", "Gain=1,2"}, 2, "--vary Gain: a live device has only level"},
        RefusalCase{
            "param", {"--vary", "level=-12,-6", "--param", "Gain=1"}, 2, "--param applies to --plugin only"},
        RefusalCase{"second_source",
                    {"--dut", "builtin:tanh", "--vary", "level=-12,-6"},
                    2,
                    "choose the device to sweep: --dut builtin:NAME, --plugin PATH or --device TYPE[:NAME]"},
        RefusalCase{"missing_port",
                    {"--reference", "quenmark-test-unit:nosuch", "--vary", "level=-12,-6"},
                    1,
                    "--reference quenmark-test-unit:nosuch: no JACK port"}),
    [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace
