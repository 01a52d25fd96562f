#include "update/BackgroundRequest.h"

#include <juce_events/juce_events.h>

#include <algorithm>

/** Runs one request. */
class BackgroundRequest::Worker : public juce::Thread
{
public:
    explicit Worker (std::shared_ptr<BackgroundRequest> requestToRun)
        : juce::Thread ("UpdateCheckRequest")
        , request (std::move (requestToRun))
    {
    }

    ~Worker() override { waitForThreadToExit (-1); }

    void run() override { request->perform(); }

private:
    const std::shared_ptr<BackgroundRequest> request;
};

/** Owns the workers of all requests for the life of JUCE, and waits for them when JUCE shuts down. */
class BackgroundRequest::Workers : public juce::DeletedAtShutdown
{
public:
    Workers() = default;

    ~Workers() override
    {
        workers.clear(); // each worker waits for its request to end
        clearSingletonInstance();
    }

    void launch (std::shared_ptr<BackgroundRequest> request)
    {
        const juce::ScopedLock lock (workersLock);

        for (int i = workers.size(); --i >= 0;)
            if (! workers.getUnchecked (i)->isThreadRunning())
                workers.remove (i);

        workers.add (new Worker (std::move (request)))->startThread();
    }

    JUCE_DECLARE_SINGLETON (Workers, false)

private:
    juce::CriticalSection workersLock;
    juce::OwnedArray<Worker> workers;
};

JUCE_IMPLEMENT_SINGLETON (BackgroundRequest::Workers)

BackgroundRequest::BackgroundRequest (juce::String addressToFetch, int timeoutMs, size_t maxBytes)
    : address (std::move (addressToFetch))
    , connectionTimeoutMs (timeoutMs)
    , maxResponseBytes (maxBytes)
{
}

std::shared_ptr<const BackgroundRequest>
BackgroundRequest::start (const juce::String& address, int connectionTimeoutMs, size_t maxResponseBytes)
{
    auto request = std::make_shared<BackgroundRequest> (address, connectionTimeoutMs, maxResponseBytes);
    Workers::getInstance()->launch (request);
    return request;
}

bool BackgroundRequest::waitUntilFinished (int timeoutMs) const
{
    return finished.wait (timeoutMs);
}

void BackgroundRequest::perform()
{
    const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                             .withConnectionTimeoutMs (connectionTimeoutMs);

    if (auto stream = juce::URL (address).createInputStream (options))
    {
        // The connection timeout only cuts off a stalled transfer; a server that keeps trickling data
        // is cut off here, so an abandoned request always ends soon and never holds up JUCE's shutdown.
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) (4 * connectionTimeoutMs);
        // Reads are small because a read only returns once it has all the bytes it asked for.
        juce::MemoryOutputStream body;
        char chunk[256];

        while (body.getDataSize() < maxResponseBytes && juce::Time::getMillisecondCounter() < deadline)
        {
            const auto wanted = std::min (sizeof (chunk), maxResponseBytes - body.getDataSize());
            const auto received = stream->read (chunk, (int) wanted);

            if (received <= 0)
                break;

            body.write (chunk, (size_t) received);
        }

        response = body.toString();
    }

    finished.signal();
}
