/*
 * Tests UpdateCheckFlow end to end against a LocalHttpServer. checkForUpdates opens an
 * always-on-top overlay in its checking state, a background request fetches the answer, and the
 * dialog is refilled and re-centred at its new height. Further tests cover each failure text, the
 * cap on changes, a second check while one is running, tearing the flow down mid-request, and the
 * largest readable answer in the smallest window. The window is declared before the flow, so the
 * flow, which refers to it, is destroyed first.
 */
#include "DialogTestSupport.h"
#include "LocalHttpServer.h"
#include "PostedTasks.h"
#include "ThreadsNamed.h"
#include "ThemeFixture.h"
#include "UserInput.h"

#include "editor/dialogs/UpdateCheckFlow.h"
#include "update/BackgroundRequest.h"
#include "update/UpdateCheckOutcome.h"

namespace
{
using dialog_test::find;

/** A well-formed answer with version 1.2.0 whose arrays and objects nest `levels` deep, the answer's own
    object counting as the first level. */
juce::String answerNestedLevelsDeep (int levels)
{
    // For levels 3 this gives {"version": "1.2.0", "extra": [[]]}: the outer object plus two
    // arrays.
    return R"({"version": "1.2.0", "extra": )" + juce::String::repeatedString ("[", levels - 1) +
           juce::String::repeatedString ("]", levels - 1) + "}";
}

class UpdateCheckFlowTest : public DefaultTheme
{
protected:
    // This dereferences the overlay, so it is only valid while the dialog is open.
    UpdateCheckDialog& dialog() { return flow->getUpdateOverlay()->getDialog(); }

    /** Runs the message loop until the dialog has left its checking state, at most a generous time. */
    bool waitForAnswer()
    {
        for (int waited = 0; waited < 20000; waited += 10)
        {
            // The overlay is checked first so that a closed dialog is never dereferenced.
            if (flow->getUpdateOverlay() != nullptr && dialog().getMessage() != "Checking for updates...")
                return true;
            user_input::settle (10);
        }
        return false;
    }

    void startFlow (const juce::String& address)
    {
        // "1.1.3" is the installed version the answer is compared with; openDownload records
        // addresses instead of opening them.
        flow = std::make_unique<UpdateCheckFlow> (*window, address, "1.1.3");
        flow->openDownload = [this] (const juce::String& a) { opened.add (a); };
    }

    std::unique_ptr<juce::Component> window = []
    {
        auto w = std::make_unique<juce::Component>();
        w->setSize (700, 550);
        return w;
    }();
    std::unique_ptr<UpdateCheckFlow> flow;
    juce::StringArray opened;
};
} // namespace

TEST_F (UpdateCheckFlowTest, ShowsCheckingThenTheAnswerCentredAtItsNewHeight)
{
    // The final true makes the server hold its reply until release(), so the checking state can be
    // inspected first.
    LocalHttpServer server (
        {200, R"({"version": "1.2.0", "changes": ["Faster ODR fit.", "Sharper glow."]})", true});
    startFlow (server.address());
    flow->checkForUpdates();

    auto* overlay = flow->getUpdateOverlay();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getParentComponent(), window.get());
    EXPECT_EQ (overlay->getBounds(), window->getLocalBounds());
    EXPECT_TRUE (overlay->isAlwaysOnTop());
    EXPECT_EQ (dialog().getTitleText(), "Update Check");
    EXPECT_EQ (dialog().getMessage(), "Checking for updates...");
    EXPECT_EQ (dialog_test::visibleChildNames (dialog()), juce::StringArray ("closeBtn"));

    server.release();
    ASSERT_TRUE (waitForAnswer());

    EXPECT_EQ (dialog().getTitleText(), "Update Available");
    EXPECT_EQ (dialog().getChanges(), juce::StringArray ("Faster ODR fit.", "Sharper glow."));
    EXPECT_FALSE (find (dialog(), "downloadBtn").isVisible());
    // With no Download button, Close takes the right edge, 24 pixels in from the width of 380.
    EXPECT_EQ (find (dialog(), "closeBtn").getRight(), 380 - 24) << "Close at the right edge";
    EXPECT_EQ (dialog().getBounds(),
               window->getLocalBounds().withSizeKeepingCentre (380, dialog().getHeight()));
}

TEST_F (UpdateCheckFlowTest, DownloadOpensTheOfferedAddress)
{
    LocalHttpServer server (
        {200, R"({"version": "1.1.3", "downloadWindows": "https://example.com/qmp.zip"})"});
    startFlow (server.address());
    flow->checkForUpdates();
    ASSERT_TRUE (waitForAnswer());

    EXPECT_EQ (dialog().getTitleText(), "You're Up to Date");
    auto& download = find<ui_core::TextButton> (dialog(), "downloadBtn");
    ASSERT_TRUE (download.isVisible());
    download.triggerClick();
    user_input::settle();

    EXPECT_EQ (opened, juce::StringArray ("https://example.com/qmp.zip"));
}

TEST_F (UpdateCheckFlowTest, FailuresShowTheirTextAndOnlyClose)
{
    struct Case
    {
        const char* name;
        std::function<juce::String (std::unique_ptr<LocalHttpServer>&)> address;
        const char* message;
    };

    // A 500 status counts as a connection failure even with a valid body. Nesting of 33 levels is
    // rejected and 32 accepted, which marks the boundary. A file: download address still reads as
    // an update, but only Close may be visible.
    for (const auto& c :
         std::initializer_list<Case>{
             {"no server", [] (auto&) { return LocalHttpServer::addressWithoutServer(); },
              "Unable to check for updates.\nPlease check your internet connection."},
             {"HTML page",
              [] (auto& server)
              {
                  server = std::make_unique<LocalHttpServer> (
                      LocalHttpServer::Reply{200, "<html><body>Hi</body></html>"});
                  return server->address();
              },
              "Unable to parse update information from server."},
             {"a server error with a valid answer",
              [] (auto& server)
              {
                  server = std::make_unique<LocalHttpServer> (
                      LocalHttpServer::Reply{500, R"({"version": "1.2.0"})"});
                  return server->address();
              },
              "Unable to check for updates.\nPlease check your internet connection."},
             {"an answer nested 33 levels deep",
              [] (auto& server)
              {
                  server = std::make_unique<LocalHttpServer> (
                      LocalHttpServer::Reply{200, answerNestedLevelsDeep (33)});
                  return server->address();
              },
              "Unable to parse update information from server."},
             {"an answer nested 32 levels deep",
              [] (auto& server)
              {
                  server = std::make_unique<LocalHttpServer> (
                      LocalHttpServer::Reply{200, answerNestedLevelsDeep (32)});
                  return server->address();
              },
              "A new version is available: v1.2.0\nYou have: v1.1.3"},
             {"file: download address",
              [] (auto& server)
              {
                  server = std::make_unique<LocalHttpServer> (LocalHttpServer::Reply{
                      200, R"({"version": "1.2.0", "downloadWindows": "file:///bin/sh"})"});
                  return server->address();
              },
              "A new version is available: v1.2.0\nYou have: v1.1.3"},
         })
    {
        // The server belongs to this iteration; flow.reset() below ends the check before the
        // server is destroyed.
        std::unique_ptr<LocalHttpServer> server;
        startFlow (c.address (server));
        flow->checkForUpdates();
        ASSERT_TRUE (waitForAnswer()) << c.name;

        EXPECT_EQ (dialog().getMessage(), c.message) << c.name;
        EXPECT_EQ (dialog_test::visibleChildNames (dialog()), juce::StringArray ("closeBtn")) << c.name;
        flow.reset();
    }
}

TEST_F (UpdateCheckFlowTest, ThousandsOfChangesShowTheFirstOnesAndHowManyMore)
{
    // A few thousand show the cap as well as tens of thousands, and stay well inside the check's time
    // limit under the sanitizers on a loaded machine.
    juce::StringArray changes;
    // Each change is a JSON string such as "#1".
    for (int i = 1; i <= 5000; ++i)
        changes.add ("\"#" + juce::String (i) + "\"");

    LocalHttpServer server (
        {200, R"({"version": "1.2.0", "changes": [)" + changes.joinIntoString (",") + "]}"});
    startFlow (server.address());
    flow->checkForUpdates();
    ASSERT_TRUE (waitForAnswer());

    ASSERT_EQ (dialog().getTitleText(), "Update Available");
    const auto& lines = dialog().getChangeLines();
    ASSERT_EQ (lines.size(), UpdateCheckDialog::maxShownChanges + 1);
    EXPECT_EQ (lines[0], juce::String::fromUTF8 ("\xe2\x80\xa2 #1"));
    // 5000 changes less the 15 shown leaves 4985.
    EXPECT_EQ (lines[UpdateCheckDialog::maxShownChanges], "...and 4985 more changes.");
    EXPECT_TRUE (window->getLocalBounds().contains (dialog().getBounds()))
        << "the whole dialog is in the window";
}

TEST_F (UpdateCheckFlowTest, ClosingTheDialogDropsTheAnswerAndAnotherCheckWaitsForTheRunningOne)
{
    LocalHttpServer server ({200, R"({"version": "1.2.0"})", true});
    startFlow (server.address());
    flow->checkForUpdates();
    // Waiting for the request makes sure the check is running when Close is clicked.
    ASSERT_TRUE (server.waitForRequest (20000));

    // The window is shown so that the click reaches the Close button.
    user_input::TestWindow shown (*window);
    user_input::clickCentre (find (dialog(), "closeBtn"));
    EXPECT_EQ (flow->getUpdateOverlay(), nullptr);

    flow->checkForUpdates(); // still running: nothing happens, also without a dialog
    EXPECT_EQ (flow->getUpdateOverlay(), nullptr);
    EXPECT_TRUE (flow->isCheckRunning());

    server.release();
    for (int waited = 0; waited < 20000 && flow->isCheckRunning(); waited += 10)
        user_input::settle (10);
    user_input::settle();

    EXPECT_EQ (flow->getUpdateOverlay(), nullptr);
    // The late answer must not bring a dialog back: the window has no children.
    EXPECT_EQ (window->getNumChildComponents(), 0);

    flow->checkForUpdates(); // finished: a new check may start
    // Once the earlier check has finished, a new one opens the overlay again.
    EXPECT_NE (flow->getUpdateOverlay(), nullptr);
}

TEST_F (UpdateCheckFlowTest, ClosingTheWindowDuringASilentCheckStopsItInTimeAndDropsTheAnswer)
{
    /** JUCE logs when a thread has to be killed because it did not stop in time. */
    struct LogRecorder : juce::Logger
    {
        // Any message logged while the flow is torn down fails the test.
        void logMessage (const juce::String& message) override { messages.add (message); }
        juce::StringArray messages;
    } log;

    LocalHttpServer server ({200, R"({"version": "1.2.0"})", true});
    startFlow (server.address());
    flow->checkForUpdates();
    ASSERT_TRUE (server.waitForRequest (20000));

    juce::Logger::setCurrentLogger (&log);
    flow.reset(); // the window's destructor ends the check first, while the window still exists
    juce::Logger::setCurrentLogger (nullptr);
    EXPECT_TRUE (log.messages.isEmpty()) << log.messages.joinIntoString ("\n");

    // The request thread must be gone within the request's own stop delay.
    EXPECT_TRUE (waitUntilNoThreadNamed ("UpdateRequest", BackgroundRequest::maxStopDelayMs))
        << "the request went on after the window closed";
    server.release();                   // the answer now finds nobody reading
    ASSERT_TRUE (settleUpdateChecks()); // anything posted for it has run

    EXPECT_EQ (window->getNumChildComponents(), 0) << "the late answer brought no dialog back";
}

TEST_F (UpdateCheckFlowTest, TheLargestAnswerFitsTheSmallestWindowAndCloses)
{
    /** An answer of the largest size read (UpdateCheckThread::maxResponseBytes), its room filled as
        `fill` says. */
    const auto largestAnswer = [] (const std::function<juce::String (int room)>& fill)
    {
        const juce::String head = R"({"downloadWindows": "https://example.com/qmp.zip", )";
        const juce::String tail = "}";
        // The room is counted in characters; it equals bytes only because everything is ASCII,
        // which the size check below confirms.
        const int room = (int) UpdateCheckThread::maxResponseBytes - head.length() - tail.length();
        const auto answer = head + fill (room) + tail;
        EXPECT_EQ ((size_t) answer.getNumBytesAsUTF8(), UpdateCheckThread::maxResponseBytes);
        return answer;
    };

    /** Changes of `length` characters of words, as many as fill the room. */
    const auto changesOf = [] (int length)
    {
        return [length] (int room)
        {
            const juce::String prefix = R"("version": "1.2.0", "changes": [)", suffix = R"("last"])";
            const auto change = "\"" + juce::String::repeatedString ("word ", length / 5) + "\",";
            // With a room of 10000 and 1000-character changes (1003 with quotes and comma), (10000
            // - 39) / 1003 = 9 entries fit and 934 spaces pad the rest.
            const int count = (room - prefix.length() - suffix.length()) / change.length();
            const int rest = room - prefix.length() - suffix.length() - count * change.length();
            return prefix + juce::String::repeatedString (change, count) + suffix +
                   juce::String::repeatedString (" ", rest);
        };
    };

    struct Case
    {
        const char* name;
        std::function<juce::String (int room)> fill;
    };

    for (const auto& c :
         std::initializer_list<Case>{
             {"changes of 1000 characters", changesOf (1000)},
             {"one change of the whole size", changesOf (250 * 1024)},
             {"a version of the whole size",
              [] (int room)
              {
                  const juce::String key = R"("version": ")";
                  // For a room of 20, the 12-character key leaves (20 - 13) / 2 = 3 words, "2 2 2
                  // ", then one "2" and the closing quote.
                  const int words = (room - key.length() - 1) / 2;
                  return key + juce::String::repeatedString ("2 ", words) +
                         juce::String::repeatedString ("2", room - key.length() - 1 - 2 * words) + "\"";
              }},
         })
    {
        // An empty address plus showUpdateOverlay and handleUpdateCheckResult feed the answer
        // directly, with no request.
        window->setSize (600, 400); // the plug-in window at its smallest
        startFlow ({});
        flow->showUpdateOverlay();
        flow->handleUpdateCheckResult (largestAnswer (c.fill), "1.1.3");

        auto& d = dialog();
        auto& close = find (d, "closeBtn");
        EXPECT_TRUE (window->getLocalBounds().contains (d.getBounds()))
            << c.name << ": " << d.getBounds().toString();
        EXPECT_TRUE (d.getLocalBounds().contains (close.getBounds()))
            << c.name << ": " << close.getBounds().toString();
        if (find (d, "downloadBtn").isVisible())
        {
            EXPECT_TRUE (d.getLocalBounds().contains (find (d, "downloadBtn").getBounds())) << c.name;
        }

        // Grown again, the window gives the dialog back the height its content asks for.
        UpdateCheckDialog alone;
        // A standalone dialog gives the height the content asks for when nothing limits it.
        alone.showOutcome (evaluateUpdateResponse (largestAnswer (c.fill), "1.1.3"));
        // Grown 100 pixels past that height, the window no longer constrains the dialog, and
        // windowResized re-lays it.
        window->setSize (700, alone.getHeight() + 100);
        flow->windowResized();
        EXPECT_EQ (d.getHeight(), alone.getHeight()) << c.name;

        window->setSize (600, 400);
        flow->windowResized();
        {
            // The window is shown only for the click, within this scope.
            user_input::TestWindow shown (*window);
            user_input::clickCentre (close);
        }
        EXPECT_EQ (flow->getUpdateOverlay(), nullptr) << c.name << ": Close closed the dialog";
        flow.reset();
        user_input::settle(); // the closed dialog is deleted
    }
}
