#include "platform/device/device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <system_error>
#include <thread>

#include "platform/device/log.h"

extern char** environ;

namespace keyrain::platform {

std::string Device::CheckLink(std::string_view url) {
    if (url.size() > kMaxLinkLength)
        return "link longer than " + std::to_string(kMaxLinkLength) + " bytes";
    std::string_view rest;
    bool web = false;
    // The game's links are its privacy page and its store page: https and the store's scheme.
    for (std::string_view scheme : {"https://", "market://"}) {
        if (url.starts_with(scheme)) {
            rest = url.substr(scheme.size());
            web = scheme != "market://";
        }
    }
    if (rest.empty()) return "only https and market links are opened";
    if (web && (rest.front() == '/' || rest.front() == '?' || rest.front() == '#'))
        return "link without a host";
    for (std::size_t i = 0; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        // Printable ASCII (anything else must be percent-encoded), minus what
        // could end or break out of a quoted argument somewhere downstream.
        if (c <= 0x20 || c >= 0x7F || std::strchr("\"'`\\<>", c))
            return "link has a character links cannot have at offset " + std::to_string(i);
    }
    return {};
}

Status Device::OpenLink(std::string_view url, std::string_view storeWebPage) {
    std::string link(url);
    if (kind_ == DeviceKind::Other) link = XdgLinkOpener::DesktopLink(link, storeWebPage);
    if (std::string why = CheckLink(link); !why.empty()) {
        Log::Warn("Not opening a link: " + why);
        return Status::Fail(why);
    }
    return opener_->Open(link);
}

std::string XdgLinkOpener::DesktopLink(const std::string& url, std::string_view storeWebPage) {
    constexpr std::string_view kStore = "market://details";
    if (storeWebPage.empty() || !url.starts_with(kStore) || url.size() == kStore.size() ||
        url[kStore.size()] != '?')
        return url;
    return std::string(storeWebPage).append(url, kStore.size());
}

Status XdgLinkOpener::Open(const std::string& url) {
    std::string link = DesktopLink(url, storeWebPage_);
    // The link is one argument of its own: nothing in it is ever parsed as a command.
    char* argv[] = {program_.data(), link.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        std::string message = "cannot run " + program_ + ": " + std::strerror(rc);
        Log::Error(message);
        return Status::Fail(std::move(message));
    }
    // Some desktops' openers stay until the browser is up; the frame loop must
    // not wait for that, yet the child must be reaped.
    try {
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    } catch (const std::system_error&) {
        waitpid(pid, nullptr, 0);  // no thread to spare: wait here rather than leave a zombie
    }
    return {};
}

}  // namespace keyrain::platform
