/*
 * Finds the per-user and machine-wide application-data folders for the platform and appends the
 * vendor subfolder; an empty base folder stays empty, so callers can tell that no folder could be
 * named.
 */
#include "VendorFolders.h"

namespace
{
const char* const vendorName = "Vantorel";

juce::File vendorFolderIn (const juce::File& base)
{
    return base == juce::File() ? juce::File() : base.getChildFile (vendorName);
}

juce::File userApplicationDataFolder()
{
#if JUCE_LINUX || JUCE_BSD
    // JUCE reads XDG_CONFIG_HOME only from user-dirs.dirs; the XDG rules give the environment precedence.
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

    // Only an absolute XDG_CONFIG_HOME is used; an unset or relative value falls back to JUCE's
    // location.
    if (juce::File::isAbsolutePath (configHome))
        return juce::File (configHome);
#endif

    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

#if JUCE_MAC
    // On macOS, JUCE's special location is the Library folder itself, so Application Support is
    // appended; an empty result is passed through unchanged.
    return folder == juce::File() ? folder : folder.getChildFile ("Application Support");
#else
    return folder;
#endif
}

juce::File commonApplicationDataFolder()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);

#if JUCE_MAC
    return folder == juce::File() ? folder : folder.getChildFile ("Application Support");
#else
    return folder;
#endif
}
} // namespace

juce::File userVendorFolder()
{
    return vendorFolderIn (userApplicationDataFolder());
}

juce::File commonVendorFolder()
{
    return vendorFolderIn (commonApplicationDataFolder());
}
