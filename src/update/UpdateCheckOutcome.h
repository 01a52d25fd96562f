#pragma once

#include <juce_core/juce_core.h>

/** What the update dialog shows for the answer of an update check. */
struct UpdateCheckOutcome
{
    juce::String title;
    juce::String message;
    juce::StringArray changes;    ///< Listed only for a newer release or a development build.
    juce::String downloadAddress; ///< Empty when no download is offered.
    bool readable = false;        ///< False for a missing or unreadable answer.
};

/** Evaluates the text the server answered (empty when the request failed) for the running version. */
UpdateCheckOutcome evaluateUpdateResponse (const juce::String& response, const juce::String& currentVersion);

/** Whether an address from the server may be offered for opening in the browser: a plain http or https
    address with a host. Anything else (a file path, another scheme, characters that a URL never needs
    and a shell would act on) could make the browser launcher run something other than a web page. */
bool isOfferableDownloadAddress (const juce::String& address);
