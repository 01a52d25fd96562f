/*
 * Opens a loopback listener on a system-chosen port that never accepts, then connects one socket
 * to fill its queue. Both stay open until destruction, and `address` reports the port, or empty
 * when any step failed.
 */
#include "UnansweredConnections.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

UnansweredConnections::UnansweredConnections()
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    socklen_t length = sizeof (local);

    listener = socket (AF_INET, SOCK_STREAM, 0);
    // On any failure `port` stays 0, so `address` is empty. The destructor still closes whatever
    // sockets were opened.
    if (listener < 0 || bind (listener, reinterpret_cast<sockaddr*> (&local), length) != 0 ||
        listen (listener, 0) != 0 ||
        getsockname (listener, reinterpret_cast<sockaddr*> (&local), &length) != 0)
        return;

    // With a backlog of 0 the queue holds one connection; this one fills it.
    queued = socket (AF_INET, SOCK_STREAM, 0);
    // The port is recorded only after the filling connection succeeds, because an unfilled queue
    // would let the next client connect.
    if (queued >= 0 && connect (queued, reinterpret_cast<sockaddr*> (&local), length) == 0)
        port = ntohs (local.sin_port);
}

UnansweredConnections::~UnansweredConnections()
{
    for (const int socket : {queued, listener})
        if (socket >= 0)
            close (socket);
}

juce::String UnansweredConnections::address() const
{
    return port == 0 ? juce::String()
                     : "http://127.0.0.1:" + juce::String (port) + "/api/plugins/quenmark-probe/version";
}
