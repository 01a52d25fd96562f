/*
 * Runs one update check. run() starts a BackgroundRequest and polls it every few milliseconds, so
 * an exit request or the overall time limit is noticed quickly. The result is posted to the
 * message thread through deliver(). A stopped request ends on its own worker, so leaving run()
 * never waits on the network.
 */
#include "update/UpdateCheckThread.h"

#include "update/BackgroundRequest.h"
#include "update/MillisecondStopwatch.h"

namespace
{
constexpr int exitPollMs = 10;
} // namespace

UpdateCheckThread::UpdateCheckThread (juce::String endpoint, juce::String version,
                                      juce::WeakReference<juce::Component> ownerToNotify,
                                      Delivery answerHandler, int timeoutMs)
    : juce::Thread ("UpdateCheck")
    , endpointAddress (std::move (endpoint))
    , currentVersion (std::move (version))
    , owner (std::move (ownerToNotify))
    , onAnswer (std::move (answerHandler))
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
    const auto timeLimit = timeLimitMs (connectionTimeoutMs);
    const auto request =
        BackgroundRequest::start (endpointAddress, {connectionTimeoutMs, timeLimit, maxResponseBytes});
    const MillisecondStopwatch stopwatch;

    while (! request->waitUntilFinished (exitPollMs))
    {
        if (threadShouldExit())
        {
            request->stop(); // nobody wants its answer any more
            return;
        }

        // With the default 5000 ms connection timeout the limit is 20000 ms; reaching it posts an
        // empty answer, which the receiver reads as a failed check.
        if (stopwatch.hasReached ((juce::uint32) timeLimit))
        {
            request->stop();
            deliver ({});
            return;
        }
    }

    // An exit asked for just after the request finished still drops the answer.
    if (! threadShouldExit())
        deliver (request->getResponse());
}

void UpdateCheckThread::deliver (const juce::String& response) const
{
    juce::MessageManager::callAsync (
        [owner = owner, onAnswer = onAnswer, response, version = currentVersion]
        {
            // The captured weak reference is tested on the message thread, where the owner is
            // destroyed, not when the call is posted.
            if (owner != nullptr && onAnswer != nullptr)
                onAnswer (response, version);
        });
}
