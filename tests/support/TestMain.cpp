#include "TestDisplay.h"
#include "TemporaryConfigHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every test program runs with JUCE initialised, so message-thread code and timers behave as in a host.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const TemporaryConfigHome configHome; // every test program keeps its settings and presets apart
    prepareTestDisplay();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
