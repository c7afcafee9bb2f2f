// Links in the browser: a checked https address opens in a new tab, through the page.
#pragma once

#include "platform/device/device.h"

namespace keyrain::platform {

class WebLinkOpener final : public LinkOpener {
public:
    // Only https addresses with no spaces or control characters; the page opens them with no
    // opener, so the new tab cannot reach back into the game.
    Status Open(const std::string& url) override;
};

}  // namespace keyrain::platform
