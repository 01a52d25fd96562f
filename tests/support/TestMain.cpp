#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

#if ! JUCE_WINDOWS
#include "TemporaryConfigHome.h"
#include "TestDisplay.h"
#endif

// Every test program runs with JUCE initialised, so message-thread code and timers behave as in a host.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
#if JUCE_WINDOWS
    // Windows takes the per-user folders from the shell, not from the environment, so a test program cannot
    // keep its settings and presets apart from the account's: it runs only where the account's are
    // throw-away, as in the Wine prefix of scripts/run-windows-tests.sh, which says so.
    if (std::getenv ("QUENMARK_TESTS_MAY_CHANGE_APPDATA") == nullptr && ! GTEST_FLAG_GET (list_tests))
    {
        std::fprintf (stderr, "The tests write settings and presets into %%APPDATA%%\\Vantorel; set "
                              "QUENMARK_TESTS_MAY_CHANGE_APPDATA=1 where that folder may be changed\n");
        return 1;
    }
#else
    const TemporaryConfigHome configHome; // every test program keeps its settings and presets apart
    prepareTestDisplay();
#endif
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
