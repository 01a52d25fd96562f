#include "LocalHttpServer.h"
#include "update/UpdateCheckThread.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{
constexpr int generousMs = 20000;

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

    /** Runs the message loop until something was delivered, at most a generous time. */
    bool waitForDelivery()
    {
        for (int waited = 0; waited < generousMs && deliveries == 0; waited += 10)
            pumpMessages (10);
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
    const auto huge = juce::String::repeatedString ("x", (int) UpdateCheckThread::maxResponseBytes * 2);
    LocalHttpServer server ({200, huge});
    CheckingOwner check (server.address());

    ASSERT_TRUE (check.waitForDelivery());
    EXPECT_EQ ((size_t) check.delivered->response.length(), UpdateCheckThread::maxResponseBytes);
}

TEST (UpdateCheckThread, AServerThatNeverStopsSendingIsCutOffSoon)
{
    // 200 bytes a second is fast enough for the transfer to count as alive, so only a limit on the
    // whole request ends it; without one the check would read for twenty minutes.
    LocalHttpServer server ({200, R"({"version": "9.0.0"})", false, 5});
    CheckingOwner check (server.address(), 250);

    ASSERT_TRUE (check.waitForDelivery());
    EXPECT_LT ((size_t) check.delivered->response.length(), UpdateCheckThread::maxResponseBytes);
}

TEST (UpdateCheckThread, StopsInTimeWhileTheServerIsSilentAndDropsTheLateAnswer)
{
    LocalHttpServer server ({200, R"({"version": "9.0.0"})", true});
    CheckingOwner check (server.address());
    ASSERT_TRUE (server.waitForRequest (generousMs));

    // The window closes: it asks the thread to stop, then goes away.
    EXPECT_TRUE (check.thread.stopThread (500)); // false would mean the thread had to be killed
    check.owner.reset();

    server.release();
    pumpMessages (200); // anything posted before the thread ended would run now

    EXPECT_EQ (check.deliveries, 0);
}

TEST (UpdateCheckThread, AnAnswerForAClosedWindowIsDropped)
{
    LocalHttpServer server ({200, R"({"version": "9.0.0"})", true});
    CheckingOwner check (server.address());
    ASSERT_TRUE (server.waitForRequest (generousMs));

    check.owner.reset(); // the window is gone, the check is left running
    server.release();
    ASSERT_TRUE (check.thread.waitForThreadToExit (generousMs));
    pumpMessages (200); // the answer was posted before the thread ended; its task runs now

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
    pumpMessages (200);

    EXPECT_EQ (check.deliveries, 0);
}
