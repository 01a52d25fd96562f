#include "LocalHttpServer.h"
#include "update/BackgroundRequest.h"
#include "update/MillisecondStopwatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr int generousMs = 20000;
const juce::String answer = R"({"version": "9.0.0"})";

/** Fetches the address and returns the response; fails the test when the request does not finish. */
juce::String fetch (const juce::String& address)
{
    const auto request = BackgroundRequest::start (address, {5000, generousMs, 256 * 1024});
    EXPECT_TRUE (request->waitUntilFinished (generousMs + 10000)) << address;
    return request->getResponse();
}

/** Servers that redirect one to the next, `redirects` times, before the last answers. */
struct RedirectChain
{
    explicit RedirectChain (int redirects, int redirectStatus = 302)
    {
        servers.push_back (std::make_unique<LocalHttpServer> (LocalHttpServer::Reply{200, answer}));

        for (int i = 0; i < redirects; ++i)
            servers.push_back (std::make_unique<LocalHttpServer> (
                LocalHttpServer::Reply{redirectStatus, {}, false, 0, servers.back()->address()}));
    }

    juce::String address() const { return servers.back()->address(); }
    LocalHttpServer& last() const { return *servers.front(); }

    std::vector<std::unique_ptr<LocalHttpServer>> servers; // the answering one first
};
} // namespace

TEST (UpdateRequest, TakesOnlyA200Answer)
{
    for (const int status : {200, 201, 203, 204, 206, 304, 400, 404, 500, 503})
    {
        LocalHttpServer server ({status, answer});
        EXPECT_EQ (fetch (server.address()), status == 200 ? answer : juce::String()) << status;
    }
}

TEST (UpdateRequest, FollowsAtMostThreeRedirects)
{
    for (const int status : {301, 302, 303, 307, 308})
    {
        const RedirectChain chain (BackgroundRequest::maxRedirects, status);
        EXPECT_EQ (fetch (chain.address()), answer) << status;
    }

    const RedirectChain tooLong (BackgroundRequest::maxRedirects + 1);
    EXPECT_EQ (fetch (tooLong.address()), juce::String());
    EXPECT_EQ (tooLong.last().requestCount(), 0) << "the answering server was never asked";

    // A server that sends the client back to itself is left after the same number of hops.
    LocalHttpServer loop ({302, {}, false, 0, "/api/plugins/quenmark-probe/version"});
    EXPECT_EQ (fetch (loop.address()), juce::String());
    EXPECT_EQ (loop.requestCount(), BackgroundRequest::maxRedirects + 1);
}

TEST (UpdateRequest, TimeLimitsHoldAcrossTheMillisecondCounterWrap)
{
    struct Case
    {
        juce::uint32 start, now, limit;
        bool reached;
    };

    // The counter wraps after 2^32 ms; a deadline computed as start + limit wraps with it.
    for (const auto& c : std::initializer_list<Case>{
             {1000, 1000, 20000, false},
             {1000, 20999, 20000, false},
             {1000, 21000, 20000, true},
             {0xffffff00u, 0xffffffffu, 20000, false},
             {0xffffff00u, 0x00000100u, 20000, false}, // 512 ms, across the wrap
             {0xffffff00u, 0x00004d1fu, 20000, false},
             {0xffffff00u, 0x00004d20u, 20000, true},
         })
        EXPECT_EQ (MillisecondStopwatch (c.start).hasReached (c.limit, c.now), c.reached)
            << c.start << " to " << c.now;
}
