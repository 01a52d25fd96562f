#include "update/UpdateCheckThread.h"

#include "update/BackgroundRequest.h"

namespace
{
constexpr int exitPollMs = 10;
} // namespace

UpdateCheckThread::UpdateCheckThread (juce::String endpoint, juce::String version,
                                      juce::WeakReference<juce::Component> ownerToNotify, Delivery onAnswer,
                                      int timeoutMs)
    : juce::Thread ("UpdateCheck")
    , endpointAddress (std::move (endpoint))
    , currentVersion (std::move (version))
    , owner (std::move (ownerToNotify))
    , deliver (std::move (onAnswer))
    , connectionTimeoutMs (timeoutMs)
{
}

UpdateCheckThread::~UpdateCheckThread()
{
    // run() uses the members; owners normally stop the thread themselves, with their own time limit.
    stopThread (-1);
}

void UpdateCheckThread::run()
{
    const auto request = BackgroundRequest::start (endpointAddress, connectionTimeoutMs, maxResponseBytes);

    while (! request->waitUntilFinished (exitPollMs))
        if (threadShouldExit())
            return;

    if (threadShouldExit())
        return;

    juce::MessageManager::callAsync (
        [owner = owner, deliver = deliver, response = request->getResponse(), version = currentVersion]
        {
            if (owner != nullptr && deliver != nullptr)
                deliver (response, version);
        });
}
