// The whole game with the settings page built into a page of its own (as the
// menu gives it one), presses through the real pointer path, and what the
// recording backends heard and felt.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "menu/game_menu_manager.h"
#include "menu/setting_manager.h"
#include "platform/audio/audio_recording.h"
#include "platform/device/device.h"
#include "platform/device/haptics.h"
#include "scene/scene_kit.h"
#include "support/game/game_fixture.h"

namespace keyrain::testing {

// Refuses every link, as a desktop with no opener would.
class FailingLinkOpener final : public platform::LinkOpener {
public:
    platform::Status Open(const std::string& url) override {
        ++tries;
        return platform::Status::Fail("nothing opens " + url);
    }
    int tries = 0;
};

struct MenuFixture {
    MenuFixture() = default;
    // A game whose build sets only the links given.
    explicit MenuFixture(const TestLinks& builtWith)
        : g({ChartText(100, SingleTiles(4))}, platform::DeviceKind::Android, nullptr, {}, false,
            builtWith) {}

    GameFixture g{{ChartText(100, SingleTiles(4))}};
    platform::RecordingBackend& audio = static_cast<platform::RecordingBackend&>(*g.services.audio);
    platform::RecordingHaptics& haptics =
        static_cast<platform::RecordingHaptics&>(*g.services.haptics);
    // Links are recorded unless a test swaps the opener: a test never opens a browser.
    platform::RecordingLinkOpener& links = UseOpener<platform::RecordingLinkOpener>();
    SettingManager& settings = BuildPage();

    // The menu's settings page, shown, with the popups and the message box over it.
    SettingManager& BuildPage() {
        g.scene.menu->SetActive(true);
        GameMenuManager::Get().ButtonMenuBottom(2);
        return *g.scene.root->Find("Menu/SettingsPage")->GetComponent<SettingManager>();
    }

    // Links go to `opener` from now on.
    template <class Opener>
    Opener& UseOpener() {
        auto opener = std::make_unique<Opener>();
        Opener& ref = *opener;
        g.services.device = std::make_unique<platform::Device>(std::move(opener));
        g.world().services().device = g.services.device.get();
        return ref;
    }

    // Taps the middle of the object at `path` under the canvas root.
    void Press(std::string_view path) {
        platform::GameObject* target = g.scene.root->Find(path);
        ASSERT_NE(target, nullptr) << path;
        g.Tap(target->transform().position().xy());
    }

    // The newest playback of a clip whose resource name ends with `name`.
    const platform::RecordingBackend::Playback* Last(std::string_view name) const {
        const auto& all = audio.playbacks();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->clip && it->clip->name().ends_with(name)) return &*it;
        return nullptr;
    }
};

}  // namespace keyrain::testing
