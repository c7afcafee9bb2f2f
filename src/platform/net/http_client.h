// GET requests over HTTPS, as the backend performs them. The engine never
// sees the transport library: the backend implements HttpClient, and the
// Downloads system (downloads.h) calls it off the main thread.
//
// The rules every client keeps: https only, for the request and for every
// redirect; the peer's certificate always verified; the connection and the
// whole transfer bounded in time; the body bounded in size while it arrives.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace keyrain::platform {

struct HttpLimits {
    int connectMillis = 5000;      // to open the connection, TLS included
    int totalMillis = 15000;       // for the whole transfer
    std::size_t maxBytes = 65536;  // of body; one byte more ends the transfer
};

enum class HttpOutcome : unsigned char {
    Ok,            // a 2xx status and the whole body
    HttpError,     // the server answered with another status
    NetworkError,  // no connection, a broken one, a bad certificate
    TimedOut,      // a limit of time ran out
    TooLarge,      // the body passed maxBytes
    Refused,       // not an https address, or a redirect away from https
    Cancelled,     // released or shut down before it ended
};

std::string_view OutcomeName(HttpOutcome outcome);

struct HttpResponse {
    HttpOutcome outcome = HttpOutcome::NetworkError;
    long status = 0;  // the HTTP status, 0 when none arrived
    std::vector<std::uint8_t> body;
    std::string error;  // why, for the log, when not Ok

    bool ok() const { return outcome == HttpOutcome::Ok; }
};

// True for "https://" followed by a host (compared without regard to case).
bool IsHttpsUrl(std::string_view url);

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Performs one GET to the end and returns what came of it. Called on the
    // downloads' worker thread, one request at a time; ends early, Cancelled,
    // soon after `cancel` turns true.
    virtual HttpResponse Get(const std::string& url, const HttpLimits& limits,
                             const std::atomic<bool>& cancel) = 0;
    // For a client that must not block (a browser's): starts the GET and returns true at once;
    // `done` gets what came of it later, on the main thread, unless `cancel` turned true first.
    // False for a client that only blocks: Downloads then calls Get on its worker.
    // By value: a client that starts keeps both until the answer.
    // NOLINTBEGIN(performance-unnecessary-value-param)
    virtual bool Start(const std::string& /*url*/, const HttpLimits& /*limits*/,
                       std::shared_ptr<const std::atomic<bool>> /*cancel*/,
                       std::function<void(HttpResponse)> /*done*/) {
        return false;
    }
    // NOLINTEND(performance-unnecessary-value-param)
};

}  // namespace keyrain::platform
