#pragma once

#include <juce_core/juce_core.h>

/** What the update dialog shows for the answer of an update check. */
struct UpdateCheckOutcome
{
    juce::String title;
    juce::String message;
    juce::StringArray changes;    ///< Listed only for a newer release or a development build, one line each.
    juce::String downloadAddress; ///< Empty when no download is offered.
    bool readable = false;        ///< False for a missing or unreadable answer.
};

/** Evaluates the text the server answered (empty when the request failed) for the running version. An
    answer whose version is not a short version text (release_texts::isVersionText) is unreadable; its
    changes are cut to one line each (release_texts::changeLine), and those left empty are dropped. */
UpdateCheckOutcome evaluateUpdateResponse (const juce::String& response, const juce::String& currentVersion);

/** Whether an address from the server may be offered for opening in the browser: only a plain web
    address (see isPlainWebAddress), or the browser launcher might run something other than a web page. */
bool isOfferableDownloadAddress (const juce::String& address);
