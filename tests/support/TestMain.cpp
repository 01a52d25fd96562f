#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#if ! JUCE_WINDOWS
#include "TemporaryConfigHome.h"
#include "TestDisplay.h"
#endif

// Every test program runs with JUCE initialised, so message-thread code and timers behave as in a host.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
#if ! JUCE_WINDOWS
    // Windows takes the per-user folders from the shell, not from the environment; its test programs run
    // in a Wine prefix of their own (scripts/test-windows.sh).
    const TemporaryConfigHome configHome; // every test program keeps its settings and presets apart
    prepareTestDisplay();
#endif
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
