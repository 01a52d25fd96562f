/*
 * Turns the server's answer to an update check into what the dialog shows. An empty answer, or one
 * without a valid version, becomes an unreadable outcome with a fixed message. Otherwise the
 * running version chooses between three messages: development build, update available and up to
 * date. The JSON is parsed only after a nesting check. The download address and the change lines
 * are kept only when they pass the web-address and release-text rules.
 */
#include "update/UpdateCheckOutcome.h"

#include "update/JsonNesting.h"
#include "update/ReleaseTexts.h"
#include "update/VersionComparison.h"
#include "update/WebAddress.h"

namespace
{
const char* const defaultTitle = "Update Check";

// The answer nests two levels (the object and its list of changes); this leaves room for what a server
// adds, far below the depth whose parsing would exhaust the stack.
constexpr int maxJsonNesting = 32;

UpdateCheckOutcome unreadable (const juce::String& message)
{
    return {defaultTitle, message, {}, {}, false};
}

juce::StringArray changesOf (const juce::var& answer)
{
    juce::StringArray changes;

    if (const auto* list = answer["changes"].getArray())
        for (const auto& change : *list)
            if (auto line = release_texts::changeLine (change.toString()); line.isNotEmpty())
                changes.add (std::move (line));

    return changes;
}
} // namespace

bool isOfferableDownloadAddress (const juce::String& address)
{
    return isPlainWebAddress (address);
}

UpdateCheckOutcome evaluateUpdateResponse (const juce::String& response, const juce::String& currentVersion)
{
    if (response.isEmpty())
        return unreadable ("Unable to check for updates.\nPlease check your internet connection.");

    // Too deep a text is not parsed at all; the empty var has no "version", so the check below
    // reports it unreadable.
    const auto answer =
        isNestedDeeperThan (response, maxJsonNesting) ? juce::var() : juce::JSON::parse (response);
    const auto latest = answer["version"].toString();

    if (! release_texts::isVersionText (latest))
        return unreadable ("Unable to parse update information from server.");

    UpdateCheckOutcome outcome;
    outcome.readable = true;

    // The address is kept for every readable outcome, the up-to-date one included; anything other
    // than a plain web address leaves it empty.
    if (const auto address = answer["downloadWindows"].toString(); isOfferableDownloadAddress (address))
        outcome.downloadAddress = address;

    // A development build is never compared with the release; it always lists the latest release's
    // changes.
    if (currentVersion.startsWith ("dev-"))
    {
        outcome.title = "Development Build";
        outcome.message = "You are running a development build.\n\nLatest release: v" + latest;
        outcome.changes = changesOf (answer);
    }
    else if (isNewerVersion (latest, currentVersion))
    {
        outcome.title = "Update Available";
        outcome.message = "A new version is available: v" + latest + "\nYou have: v" + currentVersion;
        outcome.changes = changesOf (answer);
    }
    else
    {
        outcome.title = "You're Up to Date";
        outcome.message = "You are running the latest version. (v" + currentVersion + ")";
    }

    return outcome;
}
