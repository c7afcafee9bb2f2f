// libcurl, opened on first use instead of linked: it and the TLS, LDAP and
// Kerberos libraries it brings are over a third of what the dynamic loader
// resolves before main, and the game needs them only for the house advert's
// download, well after its first frame.
#pragma once

#include <curl/curl.h>

#include <string>

namespace keyrain::platform {

struct CurlLibrary {
    decltype(&curl_global_init) global_init;
    decltype(&curl_global_cleanup) global_cleanup;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;

    // The library, opened (and its global start made) once for the process,
    // from any thread; null when it cannot be, `error` saying why.
    static const CurlLibrary* Get(std::string& error);
};

}  // namespace keyrain::platform
