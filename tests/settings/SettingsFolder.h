#pragma once

#include "TemporaryFolder.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

/** Every settings test works in its own temporary folder, never in the user's real one. */
class SettingsFolderTest : public ::testing::Test
{
protected:
    void TearDown() override { root.deleteRecursively(); }

    const juce::File root = uniqueTemporaryFolder ("quenmark-settings");
    const juce::File folder = root.getChildFile ("Vantorel"); // not created: the first write makes it
};
