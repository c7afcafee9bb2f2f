/*
 * Fetches an https URL into memory with libcurl, one blocking transfer per call. Get sets up an
 * easy handle whose callbacks share a Transfer on its stack: Write appends the body and enforces
 * the size cap, Progress watches the caller's cancel flag. When the transfer ends, OutcomeOf turns
 * libcurl's code and that shared state into an HttpOutcome, and Get then checks the HTTP status.
 */
#include "platform/sdl/curl_http_client.h"

#include <curl/curl.h>

#include <memory>
#include <utility>

#include "platform/core/program_name.h"
#include "platform/sdl/curl_library.h"

namespace keyrain::platform {

namespace {

// Borrows the response body and the cancel flag, so both must outlive the transfer.
struct Transfer {
    std::vector<std::uint8_t>* body = nullptr;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool>* cancel = nullptr;
};

// Counts the bytes as they come: one past the cap ends the transfer.
std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // The body starts empty and never grows past maxBytes, so the subtraction cannot wrap. With a
    // cap of 100 and 90 bytes held, 10 more fit and 11 are refused whole.
    if (n > t->maxBytes - t->body->size()) {
        t->tooLarge = true;
        return CURL_WRITEFUNC_ERROR;
    }
    t->body->insert(t->body->end(), data, data + n);
    return n;
}

// A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which OutcomeOf reports as
// Cancelled.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

HttpOutcome OutcomeOf(CURLcode code, const Transfer& t) {
    switch (code) {
        case CURLE_OK:
            return HttpOutcome::Ok;
        // A write error alone does not say why, so tooLarge tells our own cap from other write
        // failures.
        case CURLE_WRITE_ERROR:
        case CURLE_FILESIZE_EXCEEDED:
            return t.tooLarge || code == CURLE_FILESIZE_EXCEEDED ? HttpOutcome::TooLarge
                                                                 : HttpOutcome::NetworkError;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpOutcome::TimedOut;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return HttpOutcome::Refused;
        case CURLE_ABORTED_BY_CALLBACK:
            return HttpOutcome::Cancelled;
        default:
            return HttpOutcome::NetworkError;
    }
}

}  // namespace

CurlHttpClient::CurlHttpClient(std::filesystem::path trustedCertificates)
    : trusted_(std::move(trustedCertificates)) {}

CurlHttpClient::~CurlHttpClient() = default;

HttpResponse CurlHttpClient::Get(const std::string& url, const HttpLimits& limits,
                                 const std::atomic<bool>& cancel) {
    HttpResponse response;
    if (!IsHttpsUrl(url)) {
        response.outcome = HttpOutcome::Refused;
        response.error = "only https addresses are fetched";
        return response;
    }
    const CurlLibrary* curl = CurlLibrary::Get(response.error);
    // The outcome keeps its default here; only the error text is filled in.
    if (!curl) return response;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl->easy_init(),
                                                               curl->easy_cleanup);
    if (!handle) {
        response.error = "the network library cannot start";
        return response;
    }
    CURL* h = handle.get();
    Transfer transfer{&response.body, limits.maxBytes, false, &cancel};
    char error[CURL_ERROR_SIZE] = {};
    curl->easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    curl->easy_setopt(h, CURLOPT_URL, url.c_str());
    // Restricted in the library, so neither the address nor a redirect can
    // reach another protocol (plain http, file, ...).
    curl->easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl->easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl->easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl->easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl->easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl->easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!trusted_.empty()) curl->easy_setopt(h, CURLOPT_CAINFO, trusted_.c_str());
    // Time-outs must not raise signals on a thread that is not the main one.
    curl->easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // The option call is variadic, so numbers must be passed as exactly the type libcurl reads,
    // here long.
    curl->easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectMillis));
    curl->easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalMillis));
    // Refuses at once when the server declares a larger size; Write catches bodies whose size is
    // not announced.
    curl->easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl->easy_setopt(h, CURLOPT_WRITEFUNCTION, &Write);
    curl->easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    // Without this libcurl never calls Progress, and cancelling would have no effect.
    curl->easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl->easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl->easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    const std::string agent(ProgramName());  // libcurl keeps its own copy
    curl->easy_setopt(h, CURLOPT_USERAGENT, agent.c_str());

    const CURLcode code = curl->easy_perform(h);
    curl->easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    response.outcome = OutcomeOf(code, transfer);
    // libcurl returns CURLE_OK for a completed 404 too, so the status is checked separately.
    if (response.outcome == HttpOutcome::Ok && (response.status < 200 || response.status > 299)) {
        response.outcome = HttpOutcome::HttpError;
        response.error = "the server answered " + std::to_string(response.status);
    } else if (response.outcome != HttpOutcome::Ok) {
        // The buffer stays empty when libcurl has no detail to give; the code's general text
        // stands in.
        response.error = *error ? error : curl->easy_strerror(code);
    }
    // Write fills the response directly, so a partial download or an error page may be in it.
    if (!response.ok()) response.body.clear();
    return response;
}

}  // namespace keyrain::platform
