/*
 * Runs one update check at a time for the plug-in window. checkForUpdates opens the dialog and
 * starts a thread. The thread's callback reaches the flow only through a weak reference, so an
 * answer after the flow is destroyed is dropped. An answer is also dropped once the dialog is
 * closed; otherwise it is evaluated and shown, and a download is opened through openDownload.
 */
#include "editor/dialogs/UpdateCheckFlow.h"

#include "editor/dialogs/DeferredDeletion.h"
#include "update/UpdateCheckOutcome.h"

namespace
{
void openInBrowser (const juce::String& address)
{
    // Evaluation offers only plain web addresses; this stays true for whatever else calls here.
    if (isOfferableDownloadAddress (address))
        juce::URL (address).launchInDefaultBrowser();
}
} // namespace

// openDownload can be replaced; by default it goes to openInBrowser, which rejects addresses that
// are not offerable.
UpdateCheckFlow::UpdateCheckFlow (juce::Component& pluginWindow, juce::String endpoint, juce::String version)
    : openDownload (openInBrowser)
    , window (pluginWindow)
    , endpointAddress (std::move (endpoint))
    , currentVersion (std::move (version))
{
}

UpdateCheckFlow::~UpdateCheckFlow()
{
    // The thread is stopped before the members it was given, such as the window pointer, go away.
    if (updateThread != nullptr)
        updateThread->stopThread (500);
}

void UpdateCheckFlow::checkForUpdates()
{
    // A running thread blocks a new check even when its dialog was closed.
    if (isCheckRunning())
        return;

    showUpdateOverlay();

    // The weak reference becomes null once the flow is destroyed, and then the result is ignored.
    updateThread =
        std::make_unique<UpdateCheckThread> (endpointAddress, currentVersion, &window,
                                             [self = juce::WeakReference<UpdateCheckFlow> (this)] (
                                                 const juce::String& response, const juce::String& version)
                                             {
                                                 if (auto* flow = self.get())
                                                     flow->handleUpdateCheckResult (response, version);
                                             });
    updateThread->startThread();
}

void UpdateCheckFlow::showUpdateOverlay()
{
    dismissUpdateOverlay();
    updateOverlay = std::make_unique<UpdateCheckOverlay>();

    auto& dialog = updateOverlay->getDialog();
    dialog.setTitle ("Update Check");
    dialog.setMessage ("Checking for updates...");
    dialog.onClose = [this] { dismissUpdateOverlay(); };

    updateOverlay->setVisible (true);
    window.addChildComponent (*updateOverlay);
    updateOverlay->setAlwaysOnTop (true);
    updateOverlay->setBounds (window.getLocalBounds());
}

void UpdateCheckFlow::dismissUpdateOverlay()
{
    removeAndDeleteLater (updateOverlay);
}

void UpdateCheckFlow::handleUpdateCheckResult (const juce::String& response, const juce::String& version)
{
    // The dialog was closed while the check ran; the answer is discarded.
    if (updateOverlay == nullptr)
        return;

    const auto outcome = evaluateUpdateResponse (response, version);
    auto& dialog = updateOverlay->getDialog();

    // Only a readable outcome wires the Download button to openDownload.
    if (outcome.readable)
        dialog.onDownload = openDownload;

    dialog.showOutcome (outcome);
    updateOverlay->resized(); // centred again at the new height
}

void UpdateCheckFlow::windowResized()
{
    if (updateOverlay != nullptr)
        updateOverlay->setBounds (window.getLocalBounds());
}
