#pragma once

#include "TemporaryFolder.h"

#include <cstdlib>

/** Points XDG_CONFIG_HOME at a new temporary folder for the life of the object and deletes the folder
    afterwards. Code under test and under measurement creates per-user folders and settings files;
    this keeps them out of the real user's configuration. */
class TemporaryConfigHome
{
public:
    TemporaryConfigHome()
    {
        folder.createDirectory();
        setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryConfigHome() { folder.deleteRecursively(); }

    TemporaryConfigHome (const TemporaryConfigHome&) = delete;
    TemporaryConfigHome& operator= (const TemporaryConfigHome&) = delete;

private:
    const juce::File folder = uniqueTemporaryFolder ("quenmark-config");
};
