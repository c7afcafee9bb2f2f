// HTTPS GETs through the browser's fetch, which never blocks: Start hands the request to the
// page and the answer comes back at a later turn of the page's loop. The browser checks the
// certificate and keeps to https for redirects that began there; this client refuses an answer
// that ended anywhere else, bounds the whole transfer in time and the body in size while it
// arrives, and sends no cookies or referrer. A server of another origin must allow the page
// (CORS) or the browser gives no answer (a network error).
#pragma once

#include "platform/net/http_client.h"

namespace keyrain::platform {

class WebHttpClient final : public HttpClient {
public:
    // Refuses: a browser's page cannot wait for the network.
    HttpResponse Get(const std::string& url, const HttpLimits& limits,
                     const std::atomic<bool>& cancel) override;
    bool Start(const std::string& url, const HttpLimits& limits,
               std::shared_ptr<const std::atomic<bool>> cancel,
               std::function<void(HttpResponse)> done) override;
};

}  // namespace keyrain::platform
