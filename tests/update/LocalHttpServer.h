#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** A minimal HTTP server on 127.0.0.1 for tests, so nothing leaves the machine. Every request gets the
    same reply; a held reply is sent only once release() is called, which makes a slow or silent server,
    and a trickled one keeps the client reading its body, or its headers, for ever. Connections are
    served one after the other.
*/
class LocalHttpServer : private juce::Thread
{
public:
    struct Reply
    {
        int status = 200;
        juce::String body;
        bool held = false;
        int trickleIntervalMs = 0;    // above 0: the body never ends, one byte of it is sent per interval
        juce::String location;        // when not empty, sent as the Location header (for redirects)
        bool headersNeverEnd = false; // with a trickle interval: the header lines are trickled for ever
    };

    explicit LocalHttpServer (Reply replyToSend);
    ~LocalHttpServer() override;

    /** The address of the server's update endpoint. */
    juce::String address() const;

    /** Sends held replies (now and from then on). */
    void release();

    /** Waits until a request has arrived, at most the given time; true when one did. */
    bool waitForRequest (int timeoutMs);

    /** The number of requests that have arrived so far. */
    int requestCount() const noexcept { return requests; }

    /** An address on 127.0.0.1 at which nothing listens, so connections are refused. */
    static juce::String addressWithoutServer();

private:
    void run() override;
    void serve (juce::StreamingSocket& connection);
    bool readRequest (juce::StreamingSocket& connection);
    bool sendAll (juce::StreamingSocket& connection, const void* data, size_t size);
    void trickle (juce::StreamingSocket& connection, const juce::MemoryBlock& body);
    void waitForClientToClose (juce::StreamingSocket& connection);

    const Reply reply;
    juce::StreamingSocket listener;
    juce::WaitableEvent released{true}, requestArrived{true};
    std::atomic<int> requests{0};
};
