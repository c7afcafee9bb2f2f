/*
 * Sends an outward link to the device service and turns any failure into a log line, an on-screen
 * message that spells out the address, and a status for the caller.
 */
#include "shell/game_manager.h"

#include "keyrain/config.h"
#include "platform/core/services.h"
#include "platform/device/device.h"
#include "platform/device/log.h"
#include "shell/message_box.h"

namespace keyrain {

GameManager::GameManager()
    : idRate(config::storeId), urlPolicy(config::privacyUrl), urlStoreWeb(config::storeWebPage) {}

platform::Status GameManager::OpenLink(std::string_view url) {
    // A world without a device service takes the same error path as a link the device refuses.
    platform::Device* device = world().services().device;
    platform::Status opened = device ? device->OpenLink(url, urlStoreWeb)
                                     : platform::Status::Fail("this device cannot open links");
    if (!opened) {
        platform::Log::Error("Cannot open " + std::string(url) + ": " + opened.error());
        if (MessageBox* box = MessageBox::TryGet())
            box->Show("The page cannot be opened here. You can find it at:\n" + std::string(url));
    }
    return opened;
}

}  // namespace keyrain
