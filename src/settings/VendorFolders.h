#pragma once

#include <juce_core/juce_core.h>

/** The maker's folders ("Vantorel") inside the platform's application-data folders.

    Windows: the roaming and the machine-wide application-data folders. Linux: $XDG_CONFIG_HOME (or
    ~/.config) for the user, JUCE's machine-wide folder otherwise. macOS: Library/Application Support.
    Empty when the platform cannot name the base folder.
*/
juce::File userVendorFolder();
juce::File commonVendorFolder();
