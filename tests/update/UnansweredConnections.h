#pragma once

#include <juce_core/juce_core.h>

/** An address on 127.0.0.1 at which a connection is never completed: a listener that accepts nothing,
    whose queue of one is already taken, so the system drops every further connection request unanswered
    and the client waits in its connect as on a network that swallows packets. */
class UnansweredConnections
{
public:
    UnansweredConnections();
    ~UnansweredConnections();

    /** The endpoint address on this listener; empty when it could not be set up. */
    juce::String address() const;

private:
    int listener = -1, queued = -1, port = 0;

    JUCE_DECLARE_NON_COPYABLE (UnansweredConnections)
};
