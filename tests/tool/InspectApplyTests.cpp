#include "ToolRunner.h"

#include "TestSignal.h"
#include "settings/ArtistSettings.h"

#include <gtest/gtest.h>

namespace
{
// A preset carries the --artist given, or else the stored artist setting; inspect reads it back
// together with the table's facts.
TEST (Inspect, DescribesAMeasuredPreset)
{
    ToolSandbox sandbox;
    const auto storedArtist = juce::String::fromUTF8 ("Stored \xc3\x84rtist"); // non-ASCII on purpose
    saveArtistName (storedArtist, sandbox.settingsFolder());

    ASSERT_EQ (sandbox.run ({"measure", "--dut", "builtin:tanh", "--length", "16k", "--out", "stored.tfunc"})
                   .exitCode,
               0);
    ASSERT_EQ (sandbox
                   .run ({"measure", "--dut", "builtin:fold", "--length", "16k", "--artist", "Given Artist",
                          "--out", "given"})
                   .exitCode,
               0);

    const auto stored =
        sandbox.run ({"inspect", "stored.tfunc", "--png", "stored.png", "--csv", "stored.csv"});
    ASSERT_EQ (stored.exitCode, 0) << stored.err;
    EXPECT_TRUE (stored.out.contains ("format version: 5")) << stored.out;
    EXPECT_TRUE (stored.out.contains ("name:           (none)")) << stored.out;
    EXPECT_TRUE (stored.out.contains ("artist:         " + storedArtist)) << stored.out;
    EXPECT_TRUE (stored.out.contains ("table size:     16384 points")) << stored.out;
    EXPECT_TRUE (stored.out.contains ("y from -1.000000 to 1.000000")) << stored.out;
    EXPECT_TRUE (stored.out.contains ("monotonic, rising")) << stored.out;
    EXPECT_TRUE (sandbox.file ("stored.png").existsAsFile());
    EXPECT_TRUE (sandbox.file ("stored.csv").existsAsFile());

    // --out without an extension gets ".tfunc".
    const auto given = sandbox.run ({"inspect", "given.tfunc"});
    ASSERT_EQ (given.exitCode, 0) << given.err;
    EXPECT_TRUE (given.out.contains ("artist:         Given Artist")) << given.out;
    EXPECT_TRUE (given.out.contains ("not monotonic (2 turns)")) << given.out;
}

// Inputs beyond -1...1 are clamped to the table's ends, and every channel is mapped.
TEST (Apply, ClampsOutOfRangeInputsAndKeepsTheFormat)
{
    ToolSandbox sandbox;
    ASSERT_EQ (sandbox.run ({"measure", "--dut", "builtin:identity", "--length", "16k", "--out", "id.tfunc"})
                   .exitCode,
               0);

    writeWav (sandbox.file ("in.wav"), {-2.0f, -1.0f, -0.25f, 0.0f, 0.5f, 1.0f, 3.0f}, 44100.0);
    const auto run = sandbox.run ({"apply", "id.tfunc", "in.wav", "out.flac"});
    ASSERT_EQ (run.exitCode, 0) << run.err;

    const auto out = readChannel0 (sandbox.file ("out.flac"));
    const std::vector<float> expected{-1.0f, -1.0f, -0.25f, 0.0f, 0.5f, 1.0f, 1.0f};
    ASSERT_EQ (out.size(), expected.size());

    // Beyond the ends the table's end values apply exactly.
    EXPECT_EQ (out[0], out[1]);
    EXPECT_EQ (out[6], out[5]);

    // The fitted identity, smoothed and scaled to peak 1, is within 0.1 % of the line.
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_NEAR (out[i], expected[i], 1.0e-3) << i;
}
} // namespace
