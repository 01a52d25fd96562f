#include "ToolRunner.h"

#include <gtest/gtest.h>

namespace
{
const juce::StringArray outputOptions{"--out", "curve.tfunc", "--png", "curve.png", "--csv", "curve.csv"};
const juce::String nullDevice = "Quenmark Test Null";

/** An ALSA device of the sandbox's own (its home holds the ALSA configuration): the null plug-in,
    which offers any channels and rates, plays into nothing and records silence. Everything of the
    ALSA path but a unit's answer, which the JACK tests cover through the same capture. */
class AlsaNullDevice : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (sandbox.file (".asoundrc")
                         .replaceWithText (
                             "pcm.quenmark_test_null {\n    type null\n    hint { show on description \"" +
                             nullDevice + "\" }\n}\n"));
    }

    /** Runs the tool away from any JACK server a user may have. */
    ToolRun run (const juce::StringArray& args) const
    {
        return sandbox.run (args, {"JACK_DEFAULT_SERVER=quenmark-test-never-started"});
    }

    ToolSandbox sandbox;
};

TEST_F (AlsaNullDevice, DevicesListsItsChannelsAndRates)
{
    const auto listed = run ({"devices"});
    ASSERT_EQ (listed.exitCode, 0) << listed.err;

    for (const auto& text : {"alsa:" + nullDevice + "\n    plays into (--send): channels 1 to ",
                             juce::String ("\n    records from (--return, --reference): channels 1 to "),
                             juce::String ("44100, 48000, "), juce::String ("352800, 384000 Hz\n")})
        EXPECT_TRUE (listed.out.contains (text)) << "missing \"" << text << "\" in:\n" << listed.out;

    // The null device offers rates up to 768000 Hz; only those --rate takes are listed.
    EXPECT_FALSE (listed.out.contains ("768000")) << listed.out;
}

struct AlsaCase
{
    const char* name;
    juce::StringArray options; // after measure
    int exitCode;
    juce::String said;
};

std::ostream& operator<< (std::ostream& os, const AlsaCase& c)
{
    return os << c.name;
}

class AlsaRefusal : public AlsaNullDevice, public testing::WithParamInterface<AlsaCase>
{
};

// Channels are numbers, checked against what the device has; its rates are offered; a silent return is
// refused. Nothing is written.
TEST_P (AlsaRefusal, SaysWhyAndWritesNothing)
{
    const auto& c = GetParam();
    juce::StringArray args{"measure"};
    args.addArray (c.options);
    args.addArray (outputOptions);
    const auto refused = run (args);

    EXPECT_EQ (refused.exitCode, c.exitCode) << refused.err;
    EXPECT_TRUE (refused.err.contains (c.said)) << "missing \"" << c.said << "\" in: " << refused.err;
    EXPECT_EQ (sandbox.filesPresent().joinIntoString (", "), ".asoundrc");
}

const juce::String device = "alsa:" + nullDevice;

INSTANTIATE_TEST_SUITE_P (
    Cases, AlsaRefusal,
    testing::Values (
        AlsaCase{"silent_return",
                 {"--device", device, "--send", "2", "--return", "1", "--reference", "2", "--length", "16k"},
                 1,
                 "nothing came back on channel 1 of " + nullDevice +
                     ": is the unit connected and powered, with a "
                     "delay under 250.0 ms?"},
        AlsaCase{"missing_channel",
                 {"--device", device, "--send", "1", "--return", "9999"},
                 1,
                 "--return 9999: the ALSA device \"" + nullDevice + "\" has channels 1 to "},
        AlsaCase{"rate_not_offered",
                 {"--device", device, "--send", "1", "--return", "1", "--rate", "50000"},
                 1,
                 "the ALSA device \"" + nullDevice + "\" does not run at 50000 Hz; it offers 8000 Hz, "},
        AlsaCase{"missing_device",
                 {"--device", "alsa:Nope", "--send", "1", "--return", "1"},
                 1,
                 "no ALSA device \"Nope\"; ALSA devices with outputs: " + nullDevice},
        AlsaCase{"port_name_instead_of_channel",
                 {"--device", device, "--send", "playback_1", "--return", "1"},
                 2,
                 "--send takes a channel number from 1 for ALSA, got \"playback_1\""}),
    [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace
