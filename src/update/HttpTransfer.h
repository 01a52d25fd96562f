#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

/** One HTTP GET of one address that another thread can abort at any moment, in whatever phase it is:
    resolving the name, connecting, waiting for the headers or reading the body.

    Redirects are not followed: a redirect's status and Location header are returned for the caller to
    judge. The transfer ends within its time limit, whatever the server does, and within abortDelayMs of
    abort().
*/
class HttpTransfer
{
public:
    struct Limits
    {
        int connectionTimeoutMs;
        int timeLimitMs; ///< For the whole transfer, the name lookup and the body included.
        size_t maxBodyBytes;
    };

    struct Answer
    {
        bool received = false; ///< False when the transfer failed, ran out of time or was aborted.
        int status = 0;
        juce::String location;  ///< The Location header, for a redirect.
        juce::MemoryBlock body; ///< Cut at maxBodyBytes.
    };

    /** How soon a transfer ends once aborted. */
    static constexpr int abortDelayMs = 250;

    HttpTransfer();
    ~HttpTransfer();

    /** Fetches the address on the calling thread. Once aborted, every later call fails at once. */
    Answer get (const juce::String& address, Limits limits);

    /** Makes the running and every later get() end without an answer. Any thread. */
    void abort() noexcept;

private:
    struct Connection;

    std::atomic<bool> aborted{false};
    std::unique_ptr<Connection> connection;

    JUCE_DECLARE_NON_COPYABLE (HttpTransfer)
};
