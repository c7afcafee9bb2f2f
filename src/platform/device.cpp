/*
 * Vets a link and hands it to the system. OpenLink runs CheckLink first, and a link reaches
 * opener_ only when the answer is empty, so Open itself checks nothing. The desktop opener starts
 * xdg-open from an argument vector; its Status tells whether the program could be started, not how
 * it exited.
 */
#include "platform/device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

#include "platform/log.h"

extern char** environ;

namespace keyrain::platform {

std::string Device::CheckLink(std::string_view url) {
    if (url.size() > 2048) return "link too long";
    std::string_view rest;
    for (std::string_view scheme : {"https://", "http://", "market://"})
        if (url.substr(0, scheme.size()) == scheme) rest = url.substr(scheme.size());
    if (rest.empty()) return "only http, https and market links are opened";
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == '"' || c == '\'' || c == '\\' || c == '`' || c == '<' || c == '>')
            return "link contains a character links cannot have";
    }
    return {};
}

Status Device::OpenLink(std::string_view url) {
    if (std::string why = CheckLink(url); !why.empty()) {
        Log::Warn("Not opening link: " + why);
        return Status::Fail(why);
    }
    return opener_->Open(std::string(url));
}

Status XdgLinkOpener::Open(const std::string& url) {
    std::string program = "xdg-open";
    // argv wants mutable char pointers, hence the string copy and the cast.
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) return Status::Fail(std::string("cannot run xdg-open: ") + std::strerror(rc));
    // xdg-open returns at once after handing over; reap it so it leaves no zombie.
    int status = 0;
    waitpid(pid, &status, 0);
    return {};
}

}  // namespace keyrain::platform
