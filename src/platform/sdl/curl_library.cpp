/*
 * Loads libcurl at run time and hands out a table of its functions. Get runs Open through a
 * function static, so the first caller does the work and the others share its stored result. Open
 * loads the library, looks up each function and runs the global start, in that order, and sets
 * `ok` only after all three succeed.
 */
#include "platform/sdl/curl_library.h"

#include <dlfcn.h>

namespace keyrain::platform {

namespace {

struct Opened {
    CurlLibrary library{};
    bool ok = false;
    std::string error;
};

// F is deduced from the table's member, whose type comes from curl.h, so the cast gives the
// signature the header declares.
template <class F>
bool Bind(void* handle, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    return out != nullptr;
}

// Never closed: the library's global state lives until the process ends.
Opened Open() {
    Opened o;
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call.
    void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        o.error = std::string("the network library cannot be loaded: ") + (why ? why : "unknown");
        return o;
    }
    CurlLibrary& l = o.library;
    const bool bound = Bind(handle, "curl_global_init", l.global_init) &&
                       Bind(handle, "curl_global_cleanup", l.global_cleanup) &&
                       Bind(handle, "curl_easy_init", l.easy_init) &&
                       Bind(handle, "curl_easy_cleanup", l.easy_cleanup) &&
                       Bind(handle, "curl_easy_setopt", l.easy_setopt) &&
                       Bind(handle, "curl_easy_perform", l.easy_perform) &&
                       Bind(handle, "curl_easy_getinfo", l.easy_getinfo) &&
                       Bind(handle, "curl_easy_strerror", l.easy_strerror);
    if (!bound) {
        o.error = "the network library lacks a function the game uses";
        return o;
    }
    // Once, under the static's own lock: no other thread can use libcurl before it returns.
    if (l.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        o.error = "the network library cannot start";
        return o;
    }
    o.ok = true;
    return o;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get(std::string& error) {
    static const Opened opened = Open();
    // A failure is kept as well: later calls get the same error and do not try again.
    if (!opened.ok) {
        error = opened.error;
        return nullptr;
    }
    return &opened.library;
}

}  // namespace keyrain::platform
