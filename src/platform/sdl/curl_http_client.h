// The HTTP client on libcurl: one easy handle per request, https only for the
// request and its redirects (restricted in libcurl itself), the peer always
// verified, no signals, time and size bounded (see platform/net/http_client.h).
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>

#include "platform/net/http_client.h"

namespace keyrain::platform {

class CurlHttpClient final : public HttpClient {
public:
    // `trustedCertificates`: a PEM bundle to check peers against instead of
    // the system's (a test server's own certificate); empty for the system's.
    // Made on the main thread. libcurl's global start (which starts its TLS
    // library: megabytes, for a run that may fetch nothing) waits for the
    // first request where libcurl says it is thread-safe, else happens here.
    explicit CurlHttpClient(std::filesystem::path trustedCertificates = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    HttpResponse Get(const std::string& url, const HttpLimits& limits,
                     const std::atomic<bool>& cancel) override;

    static constexpr long kMaxRedirects = 3;

private:
    bool Start();

    std::filesystem::path trusted_;
    std::once_flag once_;
    std::atomic<bool> started_ = false;
};

}  // namespace keyrain::platform
