#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

/** Code under test creates per-user folders and settings files; every test and benchmark program keeps
    them in a temporary configuration folder of its own, never in the real user's. */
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
