#include "update/BackgroundRequest.h"

#include "update/WebAddress.h"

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

    void stopRequest() noexcept { request->stop(); }

private:
    const std::shared_ptr<BackgroundRequest> request;
};

/** Owns the workers of all requests for the life of JUCE; when JUCE shuts down it stops their requests
    and waits for them. */
class BackgroundRequest::Workers : public juce::DeletedAtShutdown
{
public:
    Workers() = default;

    ~Workers() override
    {
        for (auto* worker : workers)
            worker->stopRequest();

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

namespace
{
bool isRedirect (int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}
} // namespace

BackgroundRequest::BackgroundRequest (juce::String addressToFetch, Limits requestLimits)
    : address (std::move (addressToFetch))
    , limits (requestLimits)
{
}

std::shared_ptr<BackgroundRequest> BackgroundRequest::start (const juce::String& address, Limits limits)
{
    auto request = std::make_shared<BackgroundRequest> (address, limits);
    Workers::getInstance()->launch (request);
    return request;
}

bool BackgroundRequest::waitUntilFinished (int timeoutMs) const
{
    return finished.wait (timeoutMs);
}

bool BackgroundRequest::shouldEnd() const
{
    return stopRequested || stopwatch.hasReached ((juce::uint32) limits.timeLimitMs);
}

void BackgroundRequest::perform()
{
    response = fetch();
    finished.signal();
}

juce::String BackgroundRequest::fetch() const
{
    if (! isPlainWebAddress (address))
        return {};

    auto location = address;

    // JUCE would follow redirects to any address; they are followed here, one by one, where allowed.
    for (int redirects = 0; ! shouldEnd(); ++redirects)
    {
        juce::WebInputStream stream (juce::URL::createWithoutParsing (location), false);
        stream.withConnectionTimeout (limits.connectionTimeoutMs).withNumRedirectsToFollow (0);

        if (! stream.connect (nullptr) || shouldEnd())
            return {};

        const int status = stream.getStatusCode();

        if (status == 200)
            return readBody (stream);

        if (! isRedirect (status) || redirects == maxRedirects)
            return {};

        location = redirectTarget (address, location, stream.getResponseHeaders()["Location"]);

        if (location.isEmpty())
            return {};
    }

    return {};
}

juce::String BackgroundRequest::readBody (juce::WebInputStream& stream) const
{
    juce::MemoryOutputStream body;
    // Reads are small because a read only returns once it has all the bytes it asked for, and stopping
    // takes effect between reads.
    char chunk[256];

    while (! shouldEnd())
    {
        if (body.getDataSize() >= limits.maxResponseBytes)
            return body.toString();

        const auto wanted = std::min (sizeof (chunk), limits.maxResponseBytes - body.getDataSize());
        const auto received = stream.read (chunk, (int) wanted);

        if (received <= 0)
            return stream.isError() ? juce::String() : body.toString();

        body.write (chunk, (size_t) received);
    }

    return {};
}
