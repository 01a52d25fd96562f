#include "LocalHttpServer.h"
#include "PostedTasks.h"
#include "ThreadsNamed.h"
#include "update/BackgroundRequest.h"
#include "update/MillisecondStopwatch.h"
#include "update/UpdateCheckThread.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{
constexpr int generousMs = 60000;
const char* const requestThread = "UpdateRequest";

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** What reached the owner through the message thread. */
struct Delivered
{
    juce::String response;
    juce::String currentVersion;
    bool onMessageThread = false;
};

/** A window stand-in that starts one check and records what is delivered to it. */
class CheckingOwner
{
public:
    explicit CheckingOwner (const juce::String& address, int connectionTimeoutMs = 5000)
        : thread (
              address, "1.1.3", owner.get(),
              [this] (const juce::String& response, const juce::String& version)
              {
                  ++deliveries;
                  delivered = Delivered{response, version,
                                        juce::MessageManager::getInstance()->isThisTheMessageThread()};
              },
              connectionTimeoutMs)
    {
        thread.startThread();
    }

    /** Runs the message loop until something was delivered, at most the given time. */
    bool waitForDelivery (int timeoutMs = generousMs)
    {
        const MillisecondStopwatch waiting;

        while (deliveries == 0 && ! waiting.hasReached ((juce::uint32) timeoutMs))
            pumpMessages (5);

        return deliveries > 0;
    }

    std::unique_ptr<juce::Component> owner = std::make_unique<juce::Component>();
    UpdateCheckThread thread;
    std::optional<Delivered> delivered;
    int deliveries = 0;
};
} // namespace

TEST (UpdateCheckThread, DeliversTheAnswerOnTheMessageThread)
{
    const juce::String answer = R"({"version": "1.2.0", "changes": ["One", "Two"]})";
    LocalHttpServer server ({200, answer});
    CheckingOwner check (server.address());

    ASSERT_TRUE (check.waitForDelivery());
    EXPECT_EQ (check.delivered->response, answer);
    EXPECT_EQ (check.delivered->currentVersion, "1.1.3");
    EXPECT_TRUE (check.delivered->onMessageThread);
    EXPECT_EQ (check.thread.getThreadName(), "UpdateCheck");
}

TEST (UpdateCheckThread, AFailedRequestDeliversAnEmptyAnswer)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<LocalHttpServer>()> startServer;
        int connectionTimeoutMs;
    };

    for (const auto& c :
         std::initializer_list<Case>{
             {"no server", [] { return nullptr; }, 5000},
             {"server error without a body",
              [] {
                  return std::make_unique<LocalHttpServer> (LocalHttpServer::Reply{500, ""});
              },
              5000},
             {"silent server, past the connection timeout",
              [] {
                  return std::make_unique<LocalHttpServer> (LocalHttpServer::Reply{200, "{}", true});
              },
              1000},
         })
    {
        const auto server = c.startServer();
        CheckingOwner check (server != nullptr ? server->address() : LocalHttpServer::addressWithoutServer(),
                             c.connectionTimeoutMs);

        ASSERT_TRUE (check.waitForDelivery()) << c.name;
        EXPECT_EQ (check.delivered->response, juce::String()) << c.name;
    }
}

TEST (UpdateCheckThread, AnOversizedAnswerIsCutAtTheLimit)
{
    const auto huge = juce::String::repeatedString ("x", (int) UpdateCheckThread::maxResponseBytes + 65536);
    LocalHttpServer server ({200, huge});
    // JUCE moves its buffer on every small read, which the sanitizers make slow: a long time limit keeps
    // this about the size.
    CheckingOwner check (server.address(), 20000);

    ASSERT_TRUE (check.waitForDelivery());
    EXPECT_EQ ((size_t) check.delivered->response.length(), UpdateCheckThread::maxResponseBytes);
}

TEST (UpdateCheckThread, AServerThatNeverStopsSendingIsGivenUpAtTheTimeLimit)
{
    // 200 bytes a second keep the transfer alive, so only the check's own time limit ends it; without one
    // the check would read for twenty minutes. The answer (a failure) is posted at the limit, and the
    // request's worker ends with it. The margin is for the message loop to run on a loaded machine.
    constexpr int connectionTimeoutMs = 250;
    const int timeLimit = UpdateCheckThread::timeLimitMs (connectionTimeoutMs);
    LocalHttpServer server ({200, R"({"version": "9.0.0"})", false, 5});

    const MillisecondStopwatch stopwatch;
    CheckingOwner check (server.address(), connectionTimeoutMs);

    ASSERT_TRUE (check.waitForDelivery (timeLimit + 1000)) << "nothing delivered in time";
    EXPECT_EQ (check.delivered->response, juce::String())
        << "an answer cut off by the limit counts as failed";
    EXPECT_TRUE (waitUntilNoThreadNamed (requestThread, BackgroundRequest::maxStopDelayMs))
        << "the request read on after the check gave it up";
    EXPECT_LT (stopwatch.elapsedMs(), (juce::uint32) (timeLimit + BackgroundRequest::maxStopDelayMs));
}

TEST (UpdateCheckThread, StopsInTimeWhileTheServerIsSilentAndDropsTheLateAnswer)
{
    for (const auto& reply : {LocalHttpServer::Reply{200, R"({"version": "9.0.0"})", true},
                              LocalHttpServer::Reply{200, {}, false, 5, {}, true}})
    {
        SCOPED_TRACE (reply.held ? "silent" : "headers that never end");
        LocalHttpServer server (reply);
        CheckingOwner check (server.address());
        ASSERT_TRUE (server.waitForRequest (generousMs));

        // The window closes: it asks the thread to stop, then goes away. The request ends soon after.
        EXPECT_TRUE (check.thread.stopThread (500)); // false would mean the thread had to be killed
        check.owner.reset();
        EXPECT_TRUE (waitUntilNoThreadNamed (requestThread, BackgroundRequest::maxStopDelayMs))
            << "the request went on after it was stopped";

        server.release();
        ASSERT_TRUE (runPostedTasks()); // anything posted for it has run
        EXPECT_EQ (check.deliveries, 0);
    }
}

TEST (UpdateCheckThread, AnAnswerForAClosedWindowIsDropped)
{
    LocalHttpServer server ({200, R"({"version": "9.0.0"})", true});
    CheckingOwner check (server.address());
    ASSERT_TRUE (server.waitForRequest (generousMs));

    check.owner.reset(); // the window is gone, the check is left running
    server.release();
    ASSERT_TRUE (check.thread.waitForThreadToExit (generousMs));
    ASSERT_TRUE (runPostedTasks()); // the answer was posted before the thread ended; its task runs now

    EXPECT_EQ (check.deliveries, 0);
}

TEST (UpdateCheckThread, AnAnswerAfterTheExitRequestIsDropped)
{
    LocalHttpServer server ({200, R"({"version": "9.0.0"})", true});
    CheckingOwner check (server.address());
    ASSERT_TRUE (server.waitForRequest (generousMs));

    check.thread.signalThreadShouldExit();
    server.release();
    ASSERT_TRUE (check.thread.waitForThreadToExit (generousMs));
    ASSERT_TRUE (runPostedTasks());

    EXPECT_EQ (check.deliveries, 0);
}
