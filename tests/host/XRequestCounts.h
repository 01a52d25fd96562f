#pragma once

#include <map>

/** The requests that each client of the display sends, counted by the server's RECORD extension as an X
    protocol monitor counts them. Clients are told apart by the base of their resource ids. */
namespace x_requests
{
struct Counts
{
    int all = 0;

    /** Questions about windows and the keyboard focus: what a program that polls the focus asks. (Where the
        pointer is, a window asks as often as it hovers parts of it.) */
    int questions = 0;
};

/** Whether the server records requests. */
bool recordable();

/** The requests of each client (by its resource-id base, an XID) while the message loop runs for the time
    given; the counting's own connections are left out. */
std::map<unsigned long, Counts> countWhileTheMessageLoopRuns (int milliseconds);
} // namespace x_requests
