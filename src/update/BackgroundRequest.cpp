/*
 * Runs one web request per BackgroundRequest on its own thread. start hands a shared request to
 * the Workers singleton, whose Worker thread calls perform. perform stores the fetched body and
 * signals finished, which waitUntilFinished waits on. The shared pointer keeps the request alive
 * while its worker runs, and at JUCE shutdown Workers aborts each transfer and joins the threads.
 */
#include "update/BackgroundRequest.h"

#include "update/WebAddress.h"

#include <juce_events/juce_events.h>

/** Runs one request. */
class BackgroundRequest::Worker : public juce::Thread
{
public:
    explicit Worker (std::shared_ptr<BackgroundRequest> requestToRun)
        : juce::Thread ("UpdateRequest")
        , request (std::move (requestToRun))
    {
    }

    // This waits with no time limit, so deleting a Worker blocks until its request ends. Workers
    // stops the requests first to keep this short.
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

        // Workers whose threads have ended are removed before a new one is added. Iterating
        // backwards keeps the indexes not yet visited valid during removal.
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

void BackgroundRequest::stop() noexcept
{
    transfer.abort();
}

void BackgroundRequest::perform()
{
    response = fetch();
    finished.signal();
}

juce::String BackgroundRequest::fetch()
{
    // An address that fails isPlainWebAddress is never fetched, and the response stays empty.
    if (! isPlainWebAddress (address))
        return {};

    auto location = address;

    // Redirects are followed here, one by one, where redirectTarget allows.
    for (int redirects = 0;; ++redirects)
    {
        // The time limit covers all redirects together, so each hop gets only what is left. For
        // example, a 10000 ms limit with 7000 ms used leaves 3000 ms for the next hop.
        const auto timeLeft = limits.timeLimitMs - (int) stopwatch.elapsedMs();
        if (timeLeft <= 0)
            return {};

        const auto answer =
            transfer.get (location, {limits.connectionTimeoutMs, timeLeft, limits.maxResponseBytes});

        if (! answer.received)
            return {};

        if (answer.status == 200)
            return juce::String::createStringFromData (answer.body.getData(), (int) answer.body.getSize());

        // redirects counts the hops already followed. Once it reaches maxRedirects, a further
        // redirect ends the fetch with an empty response.
        if (! isRedirect (answer.status) || redirects == maxRedirects)
            return {};

        // redirectTarget also receives the starting address. An empty target means the redirect is
        // not followed.
        location = redirectTarget (address, location, answer.location);

        if (location.isEmpty())
            return {};
    }
}
