#pragma once

#include "editor/dialogs/UpdateCheckDialog.h"
#include "update/AppVersion.h"
#include "update/UpdateCheckThread.h"
#include "update/UpdateEndpoint.h"

#include <memory>

/** The update check as the plug-in window runs it: one check at a time, its dialog over the window
    ("Checking for updates..." first), and the answer shown when it arrives while the dialog is open.
    Closing the dialog does not stop the check; a later answer is then dropped. Message thread only.
*/
class UpdateCheckFlow
{
public:
    /** `window` is the plug-in window: the dialog covers it, and answers are delivered only while it
        exists. */
    explicit UpdateCheckFlow (juce::Component& window, juce::String endpointAddress = updateEndpointAddress(),
                              juce::String currentVersion = appVersion);

    /** Stops a running check (waiting at most 500 ms, which always suffices) and deletes the dialog. */
    ~UpdateCheckFlow();

    /** Opens the dialog and starts a check, unless one is still running (also when its dialog has been
        closed). */
    void checkForUpdates();

    /** Opens the dialog in its "Checking for updates..." state, replacing one that is open. */
    void showUpdateOverlay();

    /** Closes the dialog; safe from inside the dialog's own handlers. The check goes on. */
    void dismissUpdateOverlay();

    /** Shows the answer of a check in the open dialog; does nothing once the dialog has been closed. */
    void handleUpdateCheckResult (const juce::String& response, const juce::String& currentVersion);

    /** Keeps the dialog's overlay as large as the window; call from the window's resized(). */
    void windowResized();

    UpdateCheckOverlay* getUpdateOverlay() const noexcept { return updateOverlay.get(); }
    bool isCheckRunning() const { return updateThread != nullptr && updateThread->isThreadRunning(); }

    /** Opens a download address; the default hands it to the system's web browser. */
    std::function<void (const juce::String& address)> openDownload;

private:
    juce::Component& window;
    const juce::String endpointAddress;
    const juce::String currentVersion;
    std::unique_ptr<UpdateCheckOverlay> updateOverlay;
    std::unique_ptr<UpdateCheckThread> updateThread;

    JUCE_DECLARE_WEAK_REFERENCEABLE (UpdateCheckFlow)
    JUCE_DECLARE_NON_COPYABLE (UpdateCheckFlow)
};
