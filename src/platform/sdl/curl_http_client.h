// The HTTP client on libcurl: one easy handle per request, https only for the
// request and its redirects (restricted in libcurl itself), the peer always
// verified, no signals, time and size bounded (see platform/net/http_client.h).
#pragma once

#include <filesystem>

#include "platform/net/http_client.h"

namespace keyrain::platform {

class CurlHttpClient final : public HttpClient {
public:
    // `trustedCertificates`: a PEM bundle to check peers against instead of
    // the system's (a test server's own certificate); empty for the system's.
    // libcurl is opened, and started once, at the first request.
    explicit CurlHttpClient(std::filesystem::path trustedCertificates = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    HttpResponse Get(const std::string& url, const HttpLimits& limits,
                     const std::atomic<bool>& cancel) override;

    static constexpr long kMaxRedirects = 3;

private:
    std::filesystem::path trusted_;
};

}  // namespace keyrain::platform
