#include "update/UpdateEndpoint.h"

// The build defines QUENMARK_UPDATE_ENDPOINT for this file only, so changing it recompiles nothing else.
#ifndef QUENMARK_UPDATE_ENDPOINT
#error "QUENMARK_UPDATE_ENDPOINT must be defined by the build"
#endif

juce::String updateEndpointAddress()
{
    return QUENMARK_UPDATE_ENDPOINT;
}
