/*
 * Runs a one-connection-at-a-time HTTP server on its own thread for tests. The constructor binds a
 * loopback listener on a port the system picks and starts the thread. `run` polls for connections,
 * and `serve` handles each one in order: it reads the request head, counts it and signals
 * `requestArrived`, waits for `release` if the reply is held, then writes the reply whole or
 * trickles it byte by byte. All waits are bounded by `pollMs`, so the destructor's exit request
 * ends any of these loops within about one poll.
 */
#include "LocalHttpServer.h"

#include <csignal>
#include <memory>

namespace
{
// Every socket wait and hold uses this bound, so `threadShouldExit` is checked at least every 10
// ms and `stopThread` returns quickly.
constexpr int pollMs = 10;
const char* const endpointPath = "/api/plugins/quenmark-probe/version";

juce::String addressAt (int port)
{
    return "http://127.0.0.1:" + juce::String (port) + endpointPath;
}

// Reason phrase for the status line: 200 gives "OK", 302 gives "Redirect", and 204 or 500 give
// "Error".
juce::String reasonPhrase (int status)
{
    if (status == 200)
        return "OK";
    return status >= 300 && status < 400 ? "Redirect" : "Error";
}
} // namespace

LocalHttpServer::LocalHttpServer (Reply replyToSend)
    : juce::Thread ("LocalHttpServer")
    , reply (std::move (replyToSend))
{
    // A client that stops reading early (as the update check does past its size limit) must not end
    // the test program with SIGPIPE while the server is still writing.
    std::signal (SIGPIPE, SIG_IGN);

    // Port 0 lets the system choose a free port, which `address` reads back with `getBoundPort`.
    const bool listening = listener.createListener (0, "127.0.0.1");
    jassert (listening);
    juce::ignoreUnused (listening);
    startThread();
}

LocalHttpServer::~LocalHttpServer()
{
    // The thread is stopped before the listener closes, so `run` never polls a closed socket.
    signalThreadShouldExit();
    stopThread (10000);
    listener.close();
}

juce::String LocalHttpServer::address() const
{
    return addressAt (listener.getBoundPort());
}

void LocalHttpServer::release()
{
    released.signal();
}

bool LocalHttpServer::waitForRequest (int timeoutMs)
{
    return requestArrived.wait (timeoutMs);
}

juce::String LocalHttpServer::addressWithoutServer()
{
    // A throwaway listener finds a free loopback port and is closed at once, so nothing listens on
    // the returned address.
    juce::StreamingSocket probe;
    probe.createListener (0, "127.0.0.1");
    const int port = probe.getBoundPort();
    probe.close();
    return addressAt (port);
}

void LocalHttpServer::run()
{
    while (! threadShouldExit())
    {
        // 0 (timeout) and -1 (error) both just loop back to the exit check.
        if (listener.waitUntilReady (true, pollMs) != 1)
            continue;

        // The connection is owned here, so its socket is closed as soon as `serve` returns.
        if (std::unique_ptr<juce::StreamingSocket> connection{listener.waitForNextConnection()})
            serve (*connection);
    }
}

bool LocalHttpServer::readRequest (juce::StreamingSocket& connection)
{
    juce::String request;

    // Reading stops at the blank line that ends the headers, at 64 KiB, or on exit. Any body the
    // client sends is not waited for.
    while (! threadShouldExit() && ! request.contains ("\r\n\r\n") && request.length() < 65536)
    {
        const int ready = connection.waitUntilReady (true, pollMs);
        if (ready < 0)
            return false;
        if (ready == 0)
            continue;

        char buffer[1024];
        const int read = connection.read (buffer, (int) sizeof (buffer), false);
        if (read <= 0)
            return false;

        request += juce::String::fromUTF8 (buffer, read);
    }

    // A request cut off by the size cap or by exit, with no blank line, is not served or counted.
    return request.contains ("\r\n\r\n");
}

bool LocalHttpServer::sendAll (juce::StreamingSocket& connection, const void* data, size_t size)
{
    // Reading without blocking has left the socket non-blocking, so a write may take part of the data.
    for (size_t sent = 0; sent < size && ! threadShouldExit();)
    {
        const int ready = connection.waitUntilReady (false, pollMs);
        if (ready < 0)
            return false;
        if (ready == 0)
            continue;

        const int written = connection.write (static_cast<const char*> (data) + sent, (int) (size - sent));
        if (written < 0)
            return false; // the client has gone
        sent += (size_t) written;
    }

    return ! threadShouldExit();
}

void LocalHttpServer::serve (juce::StreamingSocket& connection)
{
    if (! readRequest (connection))
        return;

    // The count and the signal come before any hold, so a test can see that a request is waiting.
    // The event is manual-reset, so it stays signalled for later `waitForRequest` calls.
    ++requests;
    requestArrived.signal();

    // `released` is manual-reset too, so once `release` is called no later request is held.
    if (reply.held)
        while (! threadShouldExit() && ! released.wait (pollMs))
        {
        }

    if (threadShouldExit())
        return;

    // Only the status line and then one header line, repeated byte by byte, are sent. The blank
    // line that ends the headers never comes.
    if (reply.headersNeverEnd && reply.trickleIntervalMs > 0)
    {
        const juce::String statusLine = "HTTP/1.1 200 OK\r\n", headerLine = "X-Padding: waiting\r\n";
        if (sendAll (connection, statusLine.toRawUTF8(), statusLine.getNumBytesAsUTF8()))
            trickle (connection, juce::MemoryBlock (headerLine.toRawUTF8(), headerLine.getNumBytesAsUTF8()));
        return;
    }

    const juce::MemoryBlock body (reply.body.toRawUTF8(), reply.body.getNumBytesAsUTF8());
    // A trickled body advertises a Content-Length of 1<<30 bytes so the client keeps reading. An
    // empty body is never trickled, because `trickle` steps through the body modulo its size.
    const bool trickled = reply.trickleIntervalMs > 0 && ! body.isEmpty();
    juce::String head;
    head << "HTTP/1.1 " << reply.status << " " << reasonPhrase (reply.status) << "\r\n"
         << "Content-Type: application/json\r\n"
         << "Content-Length: " << (trickled ? 1 << 30 : (int) body.getSize()) << "\r\n";
    if (reply.location.isNotEmpty())
        head << "Location: " << reply.location << "\r\n";
    head << "Connection: close\r\n\r\n";

    if (! sendAll (connection, head.toRawUTF8(), head.getNumBytesAsUTF8()))
        return;

    if (trickled)
        trickle (connection, body);
    else if (sendAll (connection, body.getData(), body.getSize()))
        waitForClientToClose (connection);
}

void LocalHttpServer::waitForClientToClose (juce::StreamingSocket& connection)
{
    while (! threadShouldExit())
    {
        const int ready = connection.waitUntilReady (true, pollMs);
        if (ready == 0)
            continue;

        char buffer[256];
        // A read of 0 or less means the client closed the connection. Any data that is read is
        // thrown away.
        if (ready < 0 || connection.read (buffer, (int) sizeof (buffer), false) <= 0)
            break; // closed
    }
}

void LocalHttpServer::trickle (juce::StreamingSocket& connection, const juce::MemoryBlock& body)
{
    // Cycles through the body without end. For a 20-byte body at 5 ms, the index runs 0..19 and
    // wraps, giving 200 bytes a second until the client goes or exit is asked.
    for (size_t i = 0; ! threadShouldExit(); i = (i + 1) % body.getSize())
    {
        if (! sendAll (connection, static_cast<const char*> (body.getData()) + i, 1))
            return; // the client has gone
        juce::Thread::sleep (reply.trickleIntervalMs);
    }
}
