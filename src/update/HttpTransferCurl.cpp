#include "update/HttpTransfer.h"

// On Linux the transfer drives libcurl itself: JUCE's stream can neither be stopped while it resolves or
// connects nor limited in total time, and loops for ever once select() fails.
#if JUCE_LINUX || JUCE_BSD

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>

namespace
{
constexpr int pollMs = 50; // how often a waiting transfer looks at the abort flag

/** An abandoned name lookup goes on in a thread of libcurl's own until the system's resolver gives up.
    libcurl must stay loaded until then, even when the host unloads the plug-in (and with it the last
    reference to libcurl) in the meantime. */
void keepLibcurlLoaded()
{
    static const bool kept = []
    {
        Dl_info library{};
        return dladdr (reinterpret_cast<void*> (&curl_easy_init), &library) != 0 &&
               dlopen (library.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
    }();
    juce::ignoreUnused (kept);
}

struct Received
{
    juce::MemoryBlock body;
    juce::String location;
    size_t maxBodyBytes = 0;
    bool cut = false;
};

size_t appendBody (char* data, size_t, size_t size, void* user)
{
    auto& received = *static_cast<Received*> (user);
    const auto room = received.maxBodyBytes - received.body.getSize();
    received.body.append (data, std::min (size, room));

    if (size <= room)
        return size;

    received.cut = true;
    return CURL_WRITEFUNC_ERROR; // ends the transfer: the rest is not wanted
}

size_t takeHeader (char* data, size_t, size_t size, void* user)
{
    const auto line = juce::String::fromUTF8 (data, (int) size);

    if (line.startsWith ("HTTP/"))
        static_cast<Received*> (user)->location.clear(); // a new response (after a 100 Continue)
    else if (line.startsWithIgnoreCase ("location:"))
        static_cast<Received*> (user)->location = line.fromFirstOccurrenceOf (":", false, false).trim();

    return size;
}

struct EasyDeleter
{
    void operator() (CURL* easy) const { curl_easy_cleanup (easy); }
};
} // namespace

struct HttpTransfer::Connection
{
    Connection()
    {
        keepLibcurlLoaded();
        curl_global_init (CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
    }

    ~Connection()
    {
        if (multi != nullptr)
            curl_multi_cleanup (multi);
        curl_global_cleanup();
    }

    // Kept across the hops of one check, so that a redirect on the same host reuses the looked-up name.
    CURLM* multi = nullptr;
};

HttpTransfer::HttpTransfer()
    : connection (std::make_unique<Connection>())
{
}

HttpTransfer::~HttpTransfer() = default;

void HttpTransfer::abort() noexcept
{
    aborted = true;
}

HttpTransfer::Answer HttpTransfer::get (const juce::String& address, Limits limits)
{
    if (aborted || connection->multi == nullptr)
        return {};

    const std::unique_ptr<CURL, EasyDeleter> easy{curl_easy_init()};
    if (easy == nullptr)
        return {};

    Received received;
    received.maxBodyBytes = limits.maxBodyBytes;

    auto* const e = easy.get();
    const bool configured =
        curl_easy_setopt (e, CURLOPT_URL, address.toRawUTF8()) == CURLE_OK &&
        curl_easy_setopt (e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl_easy_setopt (e, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
        curl_easy_setopt (e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl_easy_setopt (e, CURLOPT_CONNECTTIMEOUT_MS, (long) limits.connectionTimeoutMs) == CURLE_OK &&
        curl_easy_setopt (e, CURLOPT_TIMEOUT_MS, (long) std::max (1, limits.timeLimitMs)) == CURLE_OK &&
        // An aborted lookup is left to finish on its own instead of being waited for.
        curl_easy_setopt (e, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK &&
        curl_easy_setopt (e, CURLOPT_WRITEFUNCTION, appendBody) == CURLE_OK &&
        curl_easy_setopt (e, CURLOPT_WRITEDATA, &received) == CURLE_OK &&
        curl_easy_setopt (e, CURLOPT_HEADERFUNCTION, takeHeader) == CURLE_OK &&
        curl_easy_setopt (e, CURLOPT_HEADERDATA, &received) == CURLE_OK;

    if (! configured || curl_multi_add_handle (connection->multi, e) != CURLM_OK)
        return {};

    CURLcode result = CURLE_OK;
    bool done = false;

    while (! done && ! aborted)
    {
        int running = 0;
        if (curl_multi_perform (connection->multi, &running) != CURLM_OK)
            break;

        int queued = 0;
        while (auto* message = curl_multi_info_read (connection->multi, &queued))
        {
            if (message->msg == CURLMSG_DONE && message->easy_handle == e)
            {
                result = message->data.result;
                done = true;
            }
        }

        if (! done && curl_multi_poll (connection->multi, nullptr, 0, pollMs, nullptr) != CURLM_OK)
            break;
    }

    Answer answer;

    if (done && ! aborted && (result == CURLE_OK || (result == CURLE_WRITE_ERROR && received.cut)))
    {
        long status = 0;
        curl_easy_getinfo (e, CURLINFO_RESPONSE_CODE, &status);
        answer = {true, (int) status, received.location, std::move (received.body)};
    }

    curl_multi_remove_handle (connection->multi, e);
    return answer;
}

#endif
