// Device services: what kind of device this is, its screen and safe area
// (set by the app, overridable by tests and options), and opening links
// without a shell.
//
// Screen pixels have their origin top-left with y down, as input and the
// camera use them. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/result.h"
#include "platform/device/device_kind.h"

namespace keyrain::platform {

// Hands a checked URL to the system.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    virtual Status Open(const std::string& url) = 0;
};

// Desktop: runs `xdg-open URL` from an argument vector (never through a
// shell) and does not wait for it; a helper thread reaps it.
class XdgLinkOpener final : public LinkOpener {
public:
    // A desktop has no store app to take "market://details?id=..." links; with
    // a store web page ("https://store.example/details") they open that page
    // with the same query instead. `program` is what runs (tests swap it).
    explicit XdgLinkOpener(std::string storeWebPage = {}, std::string program = "xdg-open")
        : storeWebPage_(std::move(storeWebPage)), program_(std::move(program)) {}

    Status Open(const std::string& url) override;
    // The link the desktop is given for `url`.
    static std::string DesktopLink(const std::string& url, std::string_view storeWebPage);

private:
    std::string storeWebPage_;
    std::string program_;
};

// Records the links instead of opening them.
class RecordingLinkOpener final : public LinkOpener {
public:
    Status Open(const std::string& url) override {
        opened.push_back(url);
        return {};
    }
    std::vector<std::string> opened;
};

class Device {
public:
    explicit Device(std::unique_ptr<LinkOpener> opener = std::make_unique<XdgLinkOpener>())
        : opener_(std::move(opener)) {}

    DeviceKind kind() const { return kind_; }
    void SetKind(DeviceKind k) { kind_ = k; }

    Vec2 screenSize() const { return screen_; }
    void SetScreen(Vec2 pixels) { screen_ = pixels; }
    // The part of the screen clear of notches and rounded corners, in pixels
    // (x, y is its top-left corner). The whole screen unless set.
    Rect safeArea() const { return safeArea_.value_or(Rect{0, 0, screen_.x, screen_.y}); }
    void SetSafeArea(Rect area) { safeArea_ = area; }
    void ClearSafeArea() { safeArea_.reset(); }

    static constexpr std::size_t kMaxLinkLength = 2048;
    // Why a link is refused, or empty: http://, https:// or market:// with
    // something after it, printable ASCII only, no quotes, backslashes or angle
    // brackets, at most kMaxLinkLength bytes.
    static std::string CheckLink(std::string_view url);
    // Opens a checked link; a refused one is logged and reported. A device
    // with no store app (kind Other: a desktop) opens a store link
    // ("market://details?...") as `storeWebPage` with the same query, when given.
    Status OpenLink(std::string_view url, std::string_view storeWebPage = {});

    LinkOpener& opener() { return *opener_; }

private:
    DeviceKind kind_ = DeviceKind::Other;
    Vec2 screen_{720, 1280};
    std::optional<Rect> safeArea_;
    std::unique_ptr<LinkOpener> opener_;
};

}  // namespace keyrain::platform
