#include "update/UpdateCheckOutcome.h"
#include "update/WebAddress.h"

#include <gtest/gtest.h>

namespace
{
const char* const unableToCheck = "Unable to check for updates.\nPlease check your internet connection.";
const char* const unableToParse = "Unable to parse update information from server.";

struct Case
{
    const char* name;
    juce::String response;
    juce::String currentVersion;
    UpdateCheckOutcome expected;
};

/** `depth` nested arrays around `inner`: "[[inner]]" for a depth of 2. */
juce::String nested (int depth, const juce::String& inner = {})
{
    return juce::String::repeatedString ("[", depth) + inner + juce::String::repeatedString ("]", depth);
}

/** An answer with a newer version and one more key holding `value`. */
juce::String newerWith (const juce::String& value)
{
    return R"({"version": "1.2.0", "extra": )" + value + "}";
}

juce::StringArray lines (std::initializer_list<const char*> texts)
{
    juce::StringArray result;
    for (auto* t : texts)
        result.add (juce::String::fromUTF8 (t));
    return result;
}
} // namespace

TEST (UpdateResponse, EvaluatesEachKindOfAnswerIntoTheTextsShown)
{
    const juce::String twoChanges = R"("changes": ["Faster ODR fit.", "Fixed the glow on HiDPI screens."])";

    const std::initializer_list<Case> cases{
        {"up to date: changes present but not listed",
         R"({"version": "1.1.3", "downloadWindows": "https://example.com/qmp.zip", )" + twoChanges + "}",
         "1.1.3",
         {"You're Up to Date",
          "You are running the latest version. (v1.1.3)",
          {},
          "https://example.com/qmp.zip",
          true}},
        {"update available, two changes, no download",
         R"({"version": "1.2.0", )" + twoChanges + "}",
         "1.1.3",
         {"Update Available",
          "A new version is available: v1.2.0\nYou have: v1.1.3",
          lines ({"Faster ODR fit.", "Fixed the glow on HiDPI screens."}),
          {},
          true}},
        {"development build",
         R"({"version": "1.2.0", "downloadWindows": "http://example.com/dl", )" + twoChanges + "}",
         "dev-42",
         {"Development Build", "You are running a development build.\n\nLatest release: v1.2.0",
          lines ({"Faster ODR fit.", "Fixed the glow on HiDPI screens."}), "http://example.com/dl", true}},
        {"a version that is not a text is taken as its text",
         R"({"version": 2, "changes": [3, "Text"]})",
         "1.1.3",
         {"Update Available",
          "A new version is available: v2\nYou have: v1.1.3",
          lines ({"3", "Text"}),
          {},
          true}},
        {"changes that are not a list are not listed",
         R"({"version": "2.0", "changes": "Everything"})",
         "1.1.3",
         {"Update Available", "A new version is available: v2.0\nYou have: v1.1.3", {}, {}, true}},
        {"empty response", "", "1.1.3", {"Update Check", unableToCheck, {}, {}, false}},
        {"empty object", "{}", "1.1.3", {"Update Check", unableToParse, {}, {}, false}},
        {"HTML page",
         "<!DOCTYPE html><html><body><h1>502 Bad Gateway</h1></body></html>",
         "1.1.3",
         {"Update Check", unableToParse, {}, {}, false}},
        {"JSON that is not an object",
         R"(["1.2.0"])",
         "1.1.3",
         {"Update Check", unableToParse, {}, {}, false}},
        {"empty version", R"({"version": ""})", "1.1.3", {"Update Check", unableToParse, {}, {}, false}},
        {"file: download address not offered",
         R"({"version": "1.2.0", "downloadWindows": "file:///C:/Windows/System32/calc.exe"})",
         "1.1.3",
         {"Update Available", "A new version is available: v1.2.0\nYou have: v1.1.3", {}, {}, true}},
    };

    for (const auto& c : cases)
    {
        const auto outcome = evaluateUpdateResponse (c.response, c.currentVersion);
        EXPECT_EQ (outcome.title, c.expected.title) << c.name;
        EXPECT_EQ (outcome.message, c.expected.message) << c.name;
        EXPECT_EQ (outcome.changes, c.expected.changes) << c.name;
        EXPECT_EQ (outcome.downloadAddress, c.expected.downloadAddress) << c.name;
        EXPECT_EQ (outcome.readable, c.expected.readable) << c.name;
    }
}

TEST (UpdateResponse, RefusesAnswersNestedDeeperThan32LevelsBeforeParsingThem)
{
    struct Case
    {
        const char* name;
        juce::String response;
        bool readable;
    };

    const juce::String brackets = juce::String::repeatedString ("[", 40);

    for (const auto& c : std::initializer_list<Case>{
             {"32 levels, the object included", newerWith (nested (31)), true},
             {"33 levels", newerWith (nested (32)), false},
             // Without the limit, parsing this recursed once per bracket and overflowed the stack.
             {"260000 opening brackets", juce::String::repeatedString ("[", 260000), false},
             {"brackets inside a string", newerWith ("\"" + brackets + "\""), true},
             {"brackets inside a single-quoted string", newerWith ("'" + brackets + "'"), true},
             {"an escaped quote does not end the string", newerWith ("\"\\\"" + brackets + "\""), true},
             {"an escaped backslash does", newerWith ("[\"\\\\\", " + nested (31) + "]"), false},
             {"a double quote inside a single-quoted string", newerWith ("['\"', " + nested (31) + "]"),
              false},
             {"a long answer within the limit",
              R"({"version": "1.2.0", "changes": [)" + juce::String::repeatedString (R"("[{ ]}",)", 20000) +
                  R"("last"]})",
              true},
         })
    {
        const auto outcome = evaluateUpdateResponse (c.response, "1.1.3");
        EXPECT_EQ (outcome.readable, c.readable) << c.name;
        EXPECT_EQ (outcome.message,
                   c.readable ? "A new version is available: v1.2.0\nYou have: v1.1.3" : unableToParse)
            << c.name;
    }
}

TEST (UpdateResponse, ReadsTheVersionOnlyAsAShortVersionText)
{
    /** A quoted version of the given length. */
    const auto quotedOfLength = [] (int length)
    { return "\"1.2.0+" + juce::String::repeatedString ("b", length - 6) + "\""; };

    for (const auto& [version, readable] : std::initializer_list<std::pair<juce::String, bool>>{
             {quotedOfLength (32), true},
             {quotedOfLength (33), false},
             {R"("1.2.0-beta+build.7")", true},
             {"2", true}, // a number, taken as its text
             {R"("1.2 0")", false},
             {R"("1.2.0\n")", false},
             {R"("1.2.0\"")", false},
             {R"("1.2.0<b>")", false},
             {R"("1.2.\u00e9")", false},
             {quotedOfLength (256 * 1024), false},
         })
    {
        const auto outcome = evaluateUpdateResponse (R"({"version": )" + version + "}", "1.1.3");
        EXPECT_EQ (outcome.readable, readable) << version.substring (0, 40);
        EXPECT_EQ (outcome.message == unableToParse, ! readable) << version.substring (0, 40);
    }
}

TEST (UpdateResponse, ListsEachChangeAsOneShortLine)
{
    const juce::String ellipsis = juce::String::fromUTF8 ("\xe2\x80\xa6");
    const auto letters = [] (int count) { return juce::String::repeatedString ("x", count); };

    struct Case
    {
        const char* name;
        juce::String change; // as JSON
        juce::StringArray listed;
    };

    for (const auto& c : std::initializer_list<Case>{
             {"a short change", R"("Faster ODR fit.")", {"Faster ODR fit."}},
             {"white space around it", R"(" \t Faster ODR fit. \t ")", {"Faster ODR fit."}},
             {"the first of several lines", R"("First line\nSecond line\r\nThird")", {"First line"}},
             {"a carriage return ends the line", R"("First line\rSecond line")", {"First line"}},
             {"only white space", R"(" \t\r\n ")", {}},
             {"160 characters", "\"" + letters (160) + "\"", {letters (160)}},
             {"161 characters", "\"" + letters (161) + "\"", {letters (160) + ellipsis}},
             {"a change of 256 KiB", "\"" + letters (256 * 1024) + "\"", {letters (160) + ellipsis}},
         })
    {
        const auto outcome =
            evaluateUpdateResponse (R"({"version": "1.2.0", "changes": [)" + c.change + "]}", "1.1.3");
        EXPECT_EQ (outcome.changes, c.listed) << c.name;
    }
}

TEST (UpdateResponse, OffersOnlyPlainWebAddressesForDownload)
{
    for (const auto& [address, offered] : std::initializer_list<std::pair<const char*, bool>>{
             {"https://www.vantorel.com/downloads/quenmark-probe-1.2.0.zip", true},
             {"http://example.com/a?b=c&d=e#top", true},
             {"HTTPS://EXAMPLE.COM/X", true},
             {"https://example.com/file%20name.zip", true},
             {"file:///etc/passwd", false},
             {"C:\\Downloads\\setup.exe", false},
             {"ftp://example.com/setup.exe", false},
             {"javascript:alert(1)", false},
             {"https://", false},
             {" https://example.com", false},
             {"https://example.com/$(touch pwned)", false},
             {"https://example.com/`id`", false},
             {"https://example.com/\"; rm -rf ~; \"", false},
             {"https://example.com/a b", false},
             {"https://example.com/\nnext", false},
             {"", false},
         })
        EXPECT_EQ (isOfferableDownloadAddress (address), offered) << address;
}

TEST (UpdateResponse, FollowsOnlyRedirectsOnTheEndpointsOwnHostAndNeverFromHttpsToHttp)
{
    const juce::String https = "https://www.vantorel.com/api/plugins/quenmark-probe/version";
    const juce::String local = "http://127.0.0.1:8080/api/plugins/quenmark-probe/version";

    struct Case
    {
        juce::String endpoint, current, location, target; // target empty: not followed
    };

    for (const auto& c : std::initializer_list<Case>{
             {https, https, "https://www.vantorel.com/v2", "https://www.vantorel.com/v2"},
             {https, https, "  https://WWW.Vantorel.com/v2 ", "https://WWW.Vantorel.com/v2"},
             {https, https, "https://www.vantorel.com:8443/v2", "https://www.vantorel.com:8443/v2"},
             {https, https, "/api/v2/version", "https://www.vantorel.com/api/v2/version"},
             {https, "https://www.vantorel.com:8443/a/b", "/c", "https://www.vantorel.com:8443/c"},
             // Another host is a name looked up anew, which may never answer.
             {https, https, "https://cdn.vantorel.com/version", {}},
             {https, https, "https://www.vantorel.com.example.com/version", {}},
             {https, https, "https://example.com/?www.vantorel.com", {}},
             {https, https, "https://www.vantorel.com@example.com/version", {}},
             {https, https, "https://www.vantorel.com:443@example.com/version", {}},
             {https, https, "//example.com/version", {}},
             {https, https, "http://www.vantorel.com/api/plugins/quenmark-probe/version", {}},
             {https, https, "HTTP://www.vantorel.com/x", {}},
             {https, "https://www.vantorel.com/x", "http://www.vantorel.com/y", {}}, // later hops too
             {https, https, "version", {}},
             {https, https, "file:///etc/passwd", {}},
             {https, https, "ftp://www.vantorel.com/version", {}},
             {https, https, "https://", {}},
             {https, https, "https://www.vantorel.com/$(touch pwned)", {}},
             {https, https, "", {}},
             {local, local, "http://127.0.0.1:8081/next", "http://127.0.0.1:8081/next"},
             {local, local, "/next", "http://127.0.0.1:8080/next"},
             {local, local, "http://localhost:8080/next", {}},
             {local, local, "https://www.vantorel.com/version", {}},
             {local, local, "file:///etc/passwd", {}},
         })
        EXPECT_EQ (redirectTarget (c.endpoint, c.current, c.location), c.target)
            << c.location << " from " << c.current;
}
