/*
 * Builds the store and policy links from the build's configuration and opens a link on the device.
 * A missing device takes the same failure path as a refused link.
 */
#include "menu/outward_links.h"

#include "keyrain/config.h"
#include "platform/core/world.h"
#include "platform/device/device.h"
#include "platform/device/log.h"
#include "shell/message_box.h"

namespace keyrain {

std::string StoreLink() {
    return std::string("market://details?id=") + config::storeId;
}

std::string PolicyLink() {
    return config::privacyUrl;
}

bool OpenOutwardLink(platform::World& world, std::string_view url) {
    platform::Device* device = world.services().device;
    const platform::Status opened =
        device ? device->OpenLink(url) : platform::Status::Fail("no device to open links");
    if (opened) return true;
    platform::Log::Error("Cannot open " + std::string(url) + ": " + opened.error());
    // The log entry is written first, so a failure leaves a trace even when no message box exists.
    if (MessageBox* box = MessageBox::TryGet())
        box->Show("This page could not be opened. Please try again later.");
    return false;
}

}  // namespace keyrain
