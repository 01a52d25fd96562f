// The built LV2 bundle as hosts outside this project read it: lilv's lv2info, the tool of the library
// on which Ardour, Carla, Qtractor and most other Linux hosts build, and lilv itself for what lv2info
// does not print.
#include "Lv2Bundle.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sys/wait.h>

using namespace lv2_bundle;

namespace
{

struct ToolRun
{
    int exitCode = -1;
    juce::String out, err;
};

juce::String shellQuoted (const juce::String& text)
{
    return "'" + text.replace ("'", "'\\''") + "'";
}

ToolRun runTool (const juce::String& program, const juce::StringArray& args)
{
    const auto folder = uniqueTemporaryFolder ("quenmark-lv2-tool");
    folder.createDirectory();
    const auto outFile = folder.getChildFile ("out.txt");
    const auto errFile = folder.getChildFile ("err.txt");

    juce::String command = program;

    for (const auto& arg : args)
        command << " " << shellQuoted (arg);

    command << " >" << shellQuoted (outFile.getFullPathName()) << " 2>"
            << shellQuoted (errFile.getFullPathName());

    const auto status = std::system (command.toRawUTF8());
    ToolRun run;
    run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    run.out = outFile.loadFileAsString();
    run.err = errFile.loadFileAsString();
    folder.deleteRecursively();
    return run;
}

// Runs lv2info with only the build's LV2 folder to search, so that no installed copy stands in.
ToolRun runLv2Info (const juce::StringArray& args)
{
    return runTool (
        "env LV2_PATH=" + shellQuoted (bundle.getParentDirectory().getFullPathName()) + " lv2info", args);
}

// lv2info exits with 0 even when a file of the description does not load; it says so on stderr.
void expectLoadedCleanly (const ToolRun& run)
{
    ASSERT_NE (run.exitCode, 127)
        << "lv2info is not installed; scripts/install-deps.sh installs it (lilv-utils)";
    ASSERT_EQ (run.exitCode, 0) << run.out << run.err;
    ASSERT_EQ (run.err, "") << "the description does not load cleanly";
}

struct Port
{
    bool isAudio = false, isInput = false, isSidechain = false;
    juce::String group, name;
};

// The "Port N:" sections of lv2info's report.
std::vector<Port> portsIn (const juce::String& report)
{
    std::vector<Port> ports;
    auto sections = juce::StringArray::fromTokens (report, "\n", "");

    for (const auto& line : sections)
    {
        const auto text = line.trim();

        if (text.startsWith ("Port "))
            ports.emplace_back();
        else if (ports.empty())
            continue;
        else if (text.endsWith ("lv2core#AudioPort"))
            ports.back().isAudio = true;
        else if (text.endsWith ("lv2core#InputPort"))
            ports.back().isInput = true;
        else if (text.endsWith ("lv2core#isSideChain"))
            ports.back().isSidechain = true;
        else if (text.startsWith ("Group:"))
            ports.back().group = text.fromFirstOccurrenceOf (":", false, false).trim();
        else if (text.startsWith ("Name:"))
            ports.back().name = text.fromFirstOccurrenceOf (":", false, false).trim();
    }

    return ports;
}

// The URIs a property of the plug-in lists in lv2info's Turtle description.
juce::StringArray urisListedAs (const juce::String& description, const juce::String& property)
{
    const auto list =
        description.fromFirstOccurrenceOf (property, false, false).upToFirstOccurrenceOf (";", false, false);
    juce::StringArray uris;

    for (auto rest = list; rest.contains ("<");)
    {
        uris.add (rest.fromFirstOccurrenceOf ("<", false, false).upToFirstOccurrenceOf (">", false, false));
        rest = rest.fromFirstOccurrenceOf (">", false, false);
    }

    uris.sort (false);
    return uris;
}

} // namespace

TEST (Lv2Description, Lv2infoListsFourAudioInputsTwoOfThemTheSidechainAndTwoOutputs)
{
    const auto run = runLv2Info ({pluginUri});
    ASSERT_NO_FATAL_FAILURE (expectLoadedCleanly (run));
    EXPECT_TRUE (run.out.contains ("Name:              Quenmark Probe")) << run.out;

    std::vector<Port> mainInputs, sidechainInputs, outputs;

    for (const auto& port : portsIn (run.out))
        if (port.isAudio)
            (! port.isInput ? outputs : port.isSidechain ? sidechainInputs : mainInputs).push_back (port);

    ASSERT_EQ (mainInputs.size(), 2u) << run.out;
    ASSERT_EQ (sidechainInputs.size(), 2u) << run.out;
    EXPECT_EQ (outputs.size(), 2u) << run.out;

    // The sidechain's two channels form one group of their own, named so that a host's routing shows
    // which inputs they are.
    EXPECT_EQ (sidechainInputs[0].group, sidechainInputs[1].group);
    EXPECT_NE (sidechainInputs[0].group, mainInputs[0].group);
    EXPECT_EQ (sidechainInputs[0].name, "Sidechain L");
    EXPECT_EQ (sidechainInputs[1].name, "Sidechain R");
}

TEST (Lv2Description, Lv2infoListsTheNineParametersAsWritableAndReadable)
{
    const auto folder = uniqueTemporaryFolder ("quenmark-lv2-description");
    folder.createDirectory();
    const auto file = folder.getChildFile ("plugin.ttl");
    const auto run = runLv2Info ({"-p", file.getFullPathName(), pluginUri});
    const auto description = file.loadFileAsString();
    folder.deleteRecursively();
    ASSERT_NO_FATAL_FAILURE (expectLoadedCleanly (run));

    juce::StringArray expected;

    for (const auto& id : parameterIds)
        expected.add (pluginUri + ":" + id);

    expected.sort (false);
    EXPECT_EQ (urisListedAs (description, "<http://lv2plug.in/ns/ext/patch#writable>"), expected)
        << description;
    EXPECT_EQ (urisListedAs (description, "<http://lv2plug.in/ns/ext/patch#readable>"), expected)
        << description;
}

// What a host's generic window shows for each parameter: its symbol, its unit, its default, whether it
// takes whole numbers only and the names of its choices. Parameters are properties, not ports: hosts
// read whether a property takes whole numbers from its rdfs:range (lv2:portProperty is for ports); the
// choices keep the lv2:enumeration through which JUCE's LV2 hosting names their values.
TEST (Lv2Description, HostsReadEachParametersSymbolUnitDefaultKindAndChoices)
{
    struct Expected
    {
        const char* id;
        const char* unit; // "" for none
        float defaultValue;
        bool wholeNumbers;
        juce::StringArray choices; // named in the order of their values 0, 1, ...
    };

    const Expected expected[] = {
        {"scaleX", "db", 0.0f, false, {}},
        {"scaleY", "db", 0.0f, false, {}},
        {"latencyX", "frame", 0.0f, false, {}},
        {"latencyY", "frame", 0.0f, false, {}},
        {"smoothing", "", 50.0f, true, {}},
        {"captureAlgorithm", "", 1.0f, true, {"ODR", "Mean"}},
        {"captureLength", "", 2.0f, true, {"16k", "32k", "64k", "128k"}},
        {"visualizationMode", "", 0.0f, true, {"tfunc", "time"}},
        {"timeWindow", "", 2.0f, true, {"500", "1k", "2k", "4k", "8k"}},
    };

    const auto world = worldWithTheBundle();
    ASSERT_NE (valueOf (world, pluginUri, "http://usefulinc.com/ns/doap#name"), "")
        << "the bundle did not load";
    const juce::String atom = "http://lv2plug.in/ns/ext/atom#";

    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.id);
        const auto parameter = pluginUri + ":" + e.id;
        EXPECT_EQ (valueOf (world, parameter, lv2Core + "symbol"), e.id);
        EXPECT_EQ (valueOf (world, parameter, units + "unit"),
                   juce::String (e.unit).isEmpty() ? juce::String() : units + e.unit);
        EXPECT_EQ (valueOf (world, parameter, lv2Core + "default").getFloatValue(), e.defaultValue);
        EXPECT_EQ (valueOf (world, parameter, "http://www.w3.org/2000/01/rdf-schema#range"),
                   atom + (e.wholeNumbers ? "Int" : "Float"));
        EXPECT_EQ (valueOf (world, parameter, lv2Core + "portProperty"),
                   e.choices.isEmpty() ? juce::String() : lv2Core + "enumeration");

        juce::StringArray choices;
        for (int i = 0; i < e.choices.size(); ++i)
            choices.add ({});
        auto* points = lilv_world_find_nodes (world.get(), uri (world, parameter).get(),
                                              uri (world, lv2Core + "scalePoint").get(), nullptr);
        LILV_FOREACH (nodes, i, points)
        {
            const Node label (lilv_world_get (world.get(), lilv_nodes_get (points, i),
                                              uri (world, "http://www.w3.org/2000/01/rdf-schema#label").get(),
                                              nullptr));
            const Node value (lilv_world_get (
                world.get(), lilv_nodes_get (points, i),
                uri (world, "http://www.w3.org/1999/02/22-rdf-syntax-ns#value").get(), nullptr));
            ASSERT_TRUE (label != nullptr && value != nullptr && lilv_node_is_int (value.get()));
            const auto index = lilv_node_as_int (value.get());
            ASSERT_TRUE (index >= 0 && index < choices.size()) << index;
            choices.set (index, lilv_node_as_string (label.get()));
        }
        EXPECT_EQ ((int) lilv_nodes_size (points), e.choices.size());
        lilv_nodes_free (points);
        EXPECT_EQ (choices, e.choices);
    }

    // One group, the one named "Sidechain", is the sidechain of the main input.
    const auto mainInput = valueOf (world, pluginUri, "http://lv2plug.in/ns/ext/port-groups#mainInput");
    ASSERT_NE (mainInput, "");
    auto* sidechains = lilv_world_find_nodes (
        world.get(), nullptr, uri (world, "http://lv2plug.in/ns/ext/port-groups#sideChainOf").get(),
        uri (world, mainInput).get());
    ASSERT_EQ (lilv_nodes_size (sidechains), 1u);
    const auto sidechain = juce::String::fromUTF8 (lilv_node_as_uri (lilv_nodes_get_first (sidechains)));
    lilv_nodes_free (sidechains);
    EXPECT_EQ (valueOf (world, sidechain, lv2Core + "name"), "Sidechain");
}

// The window may be resized by the user: hosts (JUCE's own among them) read ui:noUserResize anywhere in
// the window's description as "fixed size".
TEST (Lv2Description, HostsMayResizeTheWindow)
{
    const auto world = worldWithTheBundle();
    const auto window = valueOf (world, pluginUri, "http://lv2plug.in/ns/extensions/ui#ui");
    ASSERT_NE (window, "") << "the plug-in declares no window";
    lilv_world_load_resource (world.get(), uri (world, window).get());

    const juce::String ui = "http://lv2plug.in/ns/extensions/ui#";
    EXPECT_TRUE (has (world, window, lv2Core + "optionalFeature", ui + "resize"));
    EXPECT_TRUE (has (world, window, lv2Core + "extensionData", ui + "resize"));

    for (const auto* property : {"optionalFeature", "requiredFeature", "extensionData"})
        EXPECT_FALSE (has (world, window, lv2Core + property, ui + "noUserResize")) << property;
}

// sord_validate checks the description against the LV2 schemas it uses (Debian's lv2-dev installs
// them). Nothing the build adds may break them; what JUCE itself writes and the schemas do not
// cover is listed here and tolerated.
TEST (Lv2Description, SordValidateFindsNoErrorButJucesOwn)
{
    juce::StringArray files;
    for (const auto* spec : {"core", "atom", "buf-size", "event", "instance-access", "midi", "options",
                             "parameters", "patch", "port-groups", "port-props", "presets", "resize-port",
                             "schemas", "state", "time", "ui", "units", "urid"})
        for (const auto& file : juce::File ("/usr/lib/lv2")
                                    .getChildFile (juce::String (spec) + ".lv2")
                                    .findChildFiles (juce::File::findFiles, false, "*.ttl"))
            files.add (file.getFullPathName());

    ASSERT_GT (files.size(), 19)
        << "the LV2 schemas are not installed; scripts/install-deps.sh installs them";
    for (const auto& file : bundle.findChildFiles (juce::File::findFiles, false, "*.ttl"))
        files.add (file.getFullPathName());

    const auto run = runTool ("sord_validate", files);
    ASSERT_NE (run.exitCode, 127)
        << "sord_validate is not installed; scripts/install-deps.sh installs it (sordi)";

    const juce::String doap = "http://usefulinc.com/ns/doap#";
    const juce::String program = pluginUri + ":Program";
    struct Known
    {
        juce::String what, predicate, object; // an empty object: any
    };

    const Known jucesOwn[] = {
        // The plug-in's doap properties: the doap schema is not among the LV2 schemas.
        {"Subject not in domain <" + doap + "Project>", doap + "maintainer", {}},
        {"Subject not in domain <" + doap + "Project>", doap + "release", {}},
        // The window lists an extension interface among its optional features.
        {"Object not in range <" + lv2Core + "Feature>", lv2Core + "optionalFeature",
         "http://lv2plug.in/ns/ext/options#interface"},
        // The choices' lv2:enumeration, a port property, through which JUCE's LV2 hosting names their values.
        {"Subject not in domain <" + lv2Core + "Port>", lv2Core + "portProperty", lv2Core + "enumeration"},
        // The manifest's default program preset uses a property of JUCE's own.
        {"Use of undefined property", program, {}},
        {"Property <" + program + "> has no label", program, {}}};

    // Each error is a line "error: <what>", then the subject, predicate and object it concerns.
    juce::StringArray unexpected;
    const auto lines = juce::StringArray::fromLines (run.out + run.err);
    for (int i = 0; i < lines.size(); ++i)
    {
        if (! lines[i].startsWith ("error: "))
            continue;

        juce::StringArray about;
        for (int j = i + 1; j < lines.size() && (lines[j].isEmpty() || lines[j].startsWithChar (' ')); ++j)
            if (lines[j].isNotEmpty())
                about.add (lines[j].trim());

        const auto what = lines[i].fromFirstOccurrenceOf ("error: ", false, false).trim();
        const auto predicate = about[1];
        const bool known = std::any_of (std::begin (jucesOwn), std::end (jucesOwn),
                                        [&] (const Known& own)
                                        {
                                            return what == own.what && predicate == own.predicate &&
                                                   (own.object.isEmpty() || about[2] == own.object);
                                        });
        if (! known)
            unexpected.add (what + " | " + about.joinIntoString (" | "));
    }

    EXPECT_TRUE (run.out.contains ("Found")) << run.out << run.err; // it ran and read the files
    EXPECT_TRUE (unexpected.isEmpty()) << unexpected.joinIntoString ("\n");
}
