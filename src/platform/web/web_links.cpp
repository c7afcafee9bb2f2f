#include "platform/web/web_links.h"

#include <emscripten/emscripten.h>
#include <spawn.h>

#include <cerrno>

namespace keyrain::platform {

namespace {

EM_JS(int, keyrain_open_link, (const char* url),
      { return window.open(UTF8ToString(url), "_blank", "noopener,noreferrer") == null ? 1 : 0; });

}  // namespace

Status WebLinkOpener::Open(const std::string& url) {
    if (!url.starts_with("https://") || url.size() <= 8)
        return Status::Fail("not an https address: " + url);
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            return Status::Fail("the address holds spaces or control characters");
    keyrain_open_link(url.c_str());
    return {};  // a blocked pop-up opens nothing, but the answer would say nothing more
}

}  // namespace keyrain::platform

// A browser starts no programs: the desktop's opener, linked in with the engine, is never used
// here (WebLinkOpener replaces it), and fails if it ever is.
extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*,
                            const posix_spawnattr_t*, char* const[], char* const[]) {
    return ENOSYS;
}
