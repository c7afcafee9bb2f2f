// Device services: what kind of device this is, its screen and safe area
// (overridable for tests), and opening links without a shell.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device_kind.h"
#include "platform/math.h"
#include "platform/result.h"

namespace keyrain::platform {



// Hands a checked URL to the system.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    virtual Status Open(const std::string& url) = 0;
};

// Desktop: runs `xdg-open URL` from an argument vector (never through a shell).
class XdgLinkOpener final : public LinkOpener {
public:
    Status Open(const std::string& url) override;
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
    // The usable part of the screen in pixels (x, y from the top-left).
    Rect safeArea() const { return safeArea_.w > 0 ? safeArea_ : Rect{0, 0, screen_.x, screen_.y}; }
    void SetScreen(Vec2 pixels) { screen_ = pixels; }
    void SetSafeArea(Rect area) { safeArea_ = area; }

    // Why a link is refused, or empty: http, https or market scheme only, no
    // spaces, quotes, control characters or backslashes, at most 2048 bytes.
    static std::string CheckLink(std::string_view url);
    // Opens a checked link (store links go to the system as they are).
    Status OpenLink(std::string_view url);

    LinkOpener& opener() { return *opener_; }

private:
    DeviceKind kind_ = DeviceKind::Other;
    Vec2 screen_{720, 1280};
    Rect safeArea_{};
    std::unique_ptr<LinkOpener> opener_;
};

}  // namespace keyrain::platform
