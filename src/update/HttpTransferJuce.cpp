#include "update/HttpTransfer.h"

// Elsewhere JUCE's stream runs on the system's own HTTP client, whose blocking calls end when the stream
// is cancelled from another thread.
#if ! (JUCE_LINUX || JUCE_BSD)

#include "update/MillisecondStopwatch.h"

#include <algorithm>
#include <mutex>

struct HttpTransfer::Connection
{
    std::mutex lock;
    juce::WebInputStream* stream = nullptr; // the running one, for abort() to cancel
};

HttpTransfer::HttpTransfer()
    : connection (std::make_unique<Connection>())
{
}

HttpTransfer::~HttpTransfer() = default;

void HttpTransfer::abort() noexcept
{
    const std::scoped_lock hold (connection->lock);
    aborted = true;

    if (connection->stream != nullptr)
        connection->stream->cancel();
}

HttpTransfer::Answer HttpTransfer::get (const juce::String& address, Limits limits)
{
    const MillisecondStopwatch stopwatch;
    juce::WebInputStream stream (juce::URL::createWithoutParsing (address), false);
    stream.withConnectionTimeout (limits.connectionTimeoutMs).withNumRedirectsToFollow (0);

    {
        const std::scoped_lock hold (connection->lock);
        if (aborted)
            return {};
        connection->stream = &stream;
    }

    const auto outOfTime = [&]
    { return aborted || stopwatch.hasReached ((juce::uint32) limits.timeLimitMs); };
    Answer answer;

    if (stream.connect (nullptr) && ! outOfTime())
    {
        answer.status = stream.getStatusCode();
        answer.location = stream.getResponseHeaders()["Location"];

        // Small reads, because a read returns only once it has all it asked for, and the time limit is
        // looked at between them.
        char chunk[256];
        bool ended = false;

        while (! ended && ! outOfTime() && answer.body.getSize() < limits.maxBodyBytes)
        {
            const auto wanted = std::min (sizeof (chunk), limits.maxBodyBytes - answer.body.getSize());
            const auto read = stream.read (chunk, (int) wanted);

            if (read > 0)
                answer.body.append (chunk, (size_t) read);
            else
                ended = true;
        }

        answer.received = ! stream.isError() && ! outOfTime();
    }

    const std::scoped_lock hold (connection->lock);
    connection->stream = nullptr;
    return answer.received ? answer : Answer{};
}

#endif
