// The built LV2 bundle as hosts outside this project read it: lilv's lv2info, the tool of the library
// on which Ardour, Carla, Qtractor and most other Linux hosts build, and lilv itself for what lv2info
// does not print.
#include "TemporaryFolder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <lilv/lilv.h>

#include <cstdlib>
#include <memory>
#include <sys/wait.h>

namespace
{
const juce::String pluginUri = QUENMARK_LV2_URI;
const juce::File bundle (QUENMARK_LV2_BUNDLE);

const juce::StringArray parameterIds{"scaleX",    "scaleY",           "latencyX",      "latencyY",
                                     "smoothing", "captureAlgorithm", "captureLength", "visualizationMode",
                                     "timeWindow"};

struct Lv2InfoRun
{
    int exitCode = -1;
    juce::String out, err;
};

juce::String shellQuoted (const juce::String& text)
{
    return "'" + text.replace ("'", "'\\''") + "'";
}

// Runs lv2info with only the build's LV2 folder to search, so that no installed copy stands in.
Lv2InfoRun runLv2Info (const juce::StringArray& args)
{
    const auto folder = uniqueTemporaryFolder ("quenmark-lv2info");
    folder.createDirectory();
    const auto outFile = folder.getChildFile ("out.txt");
    const auto errFile = folder.getChildFile ("err.txt");

    juce::String command;
    command << "env LV2_PATH=" << shellQuoted (bundle.getParentDirectory().getFullPathName()) << " lv2info";

    for (const auto& arg : args)
        command << " " << shellQuoted (arg);

    command << " >" << shellQuoted (outFile.getFullPathName()) << " 2>"
            << shellQuoted (errFile.getFullPathName());

    const auto status = std::system (command.toRawUTF8());
    Lv2InfoRun run;
    run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    run.out = outFile.loadFileAsString();
    run.err = errFile.loadFileAsString();
    folder.deleteRecursively();
    return run;
}

// lv2info exits with 0 even when a file of the description does not load; it says so on stderr.
void expectLoadedCleanly (const Lv2InfoRun& run)
{
    ASSERT_NE (run.exitCode, 127)
        << "lv2info is not installed; scripts/install-deps.sh installs it (lilv-utils)";
    ASSERT_EQ (run.exitCode, 0) << run.out << run.err;
    ASSERT_EQ (run.err, "") << "the description does not load cleanly";
}

struct Port
{
    bool isAudio = false, isInput = false, isSidechain = false;
    juce::String group;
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

// A lilv world with the bundle loaded, as a host has it.
struct LilvWorldDeleter
{
    void operator() (LilvWorld* world) const { lilv_world_free (world); }
};

struct LilvNodeDeleter
{
    void operator() (LilvNode* node) const { lilv_node_free (node); }
};

using World = std::unique_ptr<LilvWorld, LilvWorldDeleter>;
using Node = std::unique_ptr<LilvNode, LilvNodeDeleter>;

World worldWithTheBundle()
{
    World world (lilv_world_new());
    const Node bundleUri (
        lilv_new_file_uri (world.get(), nullptr, (bundle.getFullPathName() + "/").toRawUTF8()));
    lilv_world_load_bundle (world.get(), bundleUri.get());

    // The manifest names the files that describe the plug-in; hosts read them when they need them.
    const Node plugin (lilv_new_uri (world.get(), pluginUri.toRawUTF8()));
    lilv_world_load_resource (world.get(), plugin.get());
    return world;
}

Node uri (const World& world, const juce::String& text)
{
    return Node (lilv_new_uri (world.get(), text.toRawUTF8()));
}

// The one value of subject's property, as text ("" when there is none).
juce::String valueOf (const World& world, const juce::String& subject, const juce::String& property)
{
    const Node value (
        lilv_world_get (world.get(), uri (world, subject).get(), uri (world, property).get(), nullptr));
    return value == nullptr ? juce::String() : juce::String::fromUTF8 (lilv_node_as_string (value.get()));
}

bool has (const World& world, const juce::String& subject, const juce::String& property,
          const juce::String& object)
{
    return lilv_world_ask (world.get(), uri (world, subject).get(), uri (world, property).get(),
                           uri (world, object).get());
}

const juce::String lv2Core = "http://lv2plug.in/ns/lv2core#";
const juce::String units = "http://lv2plug.in/ns/extensions/units#";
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

    // The sidechain's two channels form one group of their own.
    EXPECT_EQ (sidechainInputs[0].group, sidechainInputs[1].group);
    EXPECT_NE (sidechainInputs[0].group, mainInputs[0].group);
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

// What a host's generic window shows for each parameter: its symbol, its unit, whether it takes whole
// numbers only, whether it is a list of named choices; and that the sidechain belongs to the main input.
TEST (Lv2Description, HostsReadEachParametersSymbolUnitAndKind)
{
    struct Expected
    {
        const char* id;
        const char* unit; // "" for none
        bool isInteger, isEnumeration;
    };

    const Expected expected[] = {
        {"scaleX", "db", false, false},      {"scaleY", "db", false, false},
        {"latencyX", "frame", false, false}, {"latencyY", "frame", false, false},
        {"smoothing", "", true, false},      {"captureAlgorithm", "", false, true},
        {"captureLength", "", false, true},  {"visualizationMode", "", false, true},
        {"timeWindow", "", false, true},
    };

    const auto world = worldWithTheBundle();
    ASSERT_NE (valueOf (world, pluginUri, "http://usefulinc.com/ns/doap#name"), "")
        << "the bundle did not load";

    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.id);
        const auto parameter = pluginUri + ":" + e.id;
        EXPECT_EQ (valueOf (world, parameter, lv2Core + "symbol"), e.id);
        EXPECT_EQ (valueOf (world, parameter, units + "unit"),
                   juce::String (e.unit).isEmpty() ? juce::String() : units + e.unit);
        EXPECT_EQ (has (world, parameter, lv2Core + "portProperty", lv2Core + "integer"), e.isInteger);
        EXPECT_EQ (has (world, parameter, lv2Core + "portProperty", lv2Core + "enumeration"),
                   e.isEnumeration);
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
