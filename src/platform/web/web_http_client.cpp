/*
 * Runs GET requests through the page's fetch and brings each answer back to a C++ callback. Start
 * files the callback in `pending` under a new number and passes that number to the script. The
 * script's outcomes all go through its finish function, which calls keyrain_fetch_done with the
 * number; that builds the response, removes the entry and runs the callback. The map belongs to no
 * client object, so a request doesn't depend on the one that started it.
 */
#include "platform/web/web_http_client.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <map>

namespace keyrain::platform {

namespace {

// `cancel` must not be null. It is read only when the answer arrives: if set, `done` is not
// called, but the transfer is not cut short.
struct Pending {
    std::shared_ptr<const std::atomic<bool>> cancel;
    std::function<void(HttpResponse)> done;
};
std::map<int, Pending> pending;
int nextRequest = 1;

// The outcome numbers are HttpOutcome's: Ok 0, HttpError 1, NetworkError 2, TimedOut 3,
// TooLarge 4, Refused 5.
EM_JS(void, keyrain_fetch, (int id, const char* address, int totalMillis, double maxBytes), {
    const controller = new AbortController();
    let timedOut = false;
    const timer = setTimeout(
        function() {
            // Set before the abort, which makes the fetch reject: the catch below reads it to tell
            // a timeout (3) from a network error (2).
            timedOut = true;
            controller.abort();
        },
        totalMillis);
    const finish = function(outcome, status, body, error) {
        // The timer is cleared only here, so its limit covers the body as well as the headers.
        clearTimeout(timer);
        const size = body ? body.length : 0;
        // Memory from the module's heap; keyrain_fetch_done takes it over and frees it, like the
        // error text. An empty body is passed as 0.
        const at = size ? _malloc(size) : 0;
        if (size) HEAPU8.set(body, at);
        Module._keyrain_fetch_done(id, outcome, status, at, size, allocateUTF8(error || ""));
    };
    const options = {
        credentials : "omit",
        cache : "no-store",
        redirect : "follow",
        referrerPolicy : "no-referrer",
        signal : controller.signal
    };
    fetch(UTF8ToString(address), options)
        .then(async function(response) {
            // response.url is the address after redirects, so this judges where the answer came
            // from, not what was asked.
            if (!response.url.startsWith("https://"))
                return finish(5, 0, null, "redirected away from https: " + response.url);
            if (!response.ok) {
                // Ends the transfer of a body nobody will read.
                controller.abort();
                return finish(1, response.status, null, "HTTP status " + response.status);
            }
            const reader = response.body.getReader();
            const parts = [];
            let total = 0;
            for (;;) {
                const part = await reader.read();
                if (part.done) break;
                total += part.value.length;
                // Checked before the part is kept. With a limit of 1000, parts of 600 and 500 stop
                // at 1100, while exactly 1000 passes.
                if (total > maxBytes) {
                    controller.abort();
                    return finish(4, response.status, null, "more than " + maxBytes + " bytes");
                }
                parts.push(part.value);
            }
            const body = new Uint8Array(total);
            let offset = 0;
            for (const part of parts) {
                body.set(part, offset);
                offset += part.length;
            }
            finish(0, response.status, body, "");
        })
        .catch(function(e) {
            finish(timedOut ? 3 : 2, 0, null,
                   timedOut ? "no answer in time" : String(e && e.message || e));
        });
});

}  // namespace

}  // namespace keyrain::platform

// Takes ownership of `body` and `error`: both are copied and freed before the lookup, so an
// unknown id leaks nothing.
extern "C" EMSCRIPTEN_KEEPALIVE void keyrain_fetch_done(int id, int outcome, int status,
                                                        std::uint8_t* body, int size, char* error) {
    using namespace keyrain::platform;
    HttpResponse response;
    response.outcome = outcome >= 0 && outcome <= static_cast<int>(HttpOutcome::Refused)
                           ? static_cast<HttpOutcome>(outcome)
                           : HttpOutcome::NetworkError;
    response.status = status;
    if (body && size > 0) response.body.assign(body, body + size);
    if (error) response.error = error;
    std::free(body);
    std::free(error);
    const auto it = pending.find(id);
    if (it == pending.end()) return;
    // Taken out of the map before the callback runs, so the callback may start another request and
    // a repeated answer finds no entry.
    Pending request = std::move(it->second);
    pending.erase(it);
    if (!request.cancel->load()) request.done(std::move(response));
}

namespace keyrain::platform {

HttpResponse WebHttpClient::Get(const std::string&, const HttpLimits&, const std::atomic<bool>&) {
    HttpResponse refused;
    refused.outcome = HttpOutcome::NetworkError;
    refused.error = "the browser fetches only without blocking";
    return refused;
}

// The entry is filed before the fetch begins. The script copies the address during the call, so
// `url` need not outlive it. Failures arrive through `done`, hence the plain true.
bool WebHttpClient::Start(const std::string& url, const HttpLimits& limits,
                          std::shared_ptr<const std::atomic<bool>> cancel,
                          std::function<void(HttpResponse)> done) {
    const int id = nextRequest++;
    pending.emplace(id, Pending{std::move(cancel), std::move(done)});
    keyrain_fetch(id, url.c_str(), limits.totalMillis, static_cast<double>(limits.maxBytes));
    return true;
}

}  // namespace keyrain::platform
