#include "BareXServer.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

namespace
{
/** Code under test creates per-user folders and settings files; every test program keeps them in a
    temporary configuration folder of its own, never in the real user's. */
class TemporaryConfigHome
{
public:
    TemporaryConfigHome()
    {
        folder.createDirectory();
        setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryConfigHome() { folder.deleteRecursively(); }

private:
    const juce::File folder = juce::File::createTempFile ("quenmark-config");
};
} // namespace

// Every test program runs with JUCE initialised, so message-thread code and timers behave as in a host.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    TemporaryConfigHome configHome;
    prepareBareXServer();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
