/*
 * Works the menu's settings page by pressing controls at their scene paths, then reads the effects
 * from the fixture's recorded audio, haptic pulses and opened links. The switch tests press a row
 * once for off and again for on, so they depend on each switch starting on, which the two-world
 * test checks. The link tests run the same presses through an opener that records and one that
 * fails. A second table builds the menu with different links set and checks the card's layout from
 * world rectangles.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/music_manager.h"
#include "audio/sfx_manager.h"
#include "data/data_manager.h"
#include "keyrain/config.h"
#include "menu/menu_fixture.h"
#include "menu/setting_manager.h"
#include "menu/show_popup.h"
#include "platform/device/device.h"
#include "platform/render/image.h"
#include "platform/render/label.h"
#include "shell/game_manager.h"
#include "shell/message_box.h"
#include "support/audio_files.h"

namespace keyrain {
namespace {

using testing::MenuFixture;

struct SettingsTest : ::testing::Test, MenuFixture {
    // Returns the sprite pointer itself, so callers compare identity with ButtonOn and ButtonOff.
    // The row must exist on the card, because the lookup is dereferenced without a check.
    const platform::Sprite* Picture(std::string_view row) const {
        return g.scene.root->Find("Menu/SettingsPage/Card/" + std::string(row) + "/Switch")
            ->GetComponent<platform::Image>()
            ->sprite();
    }
};

TEST_F(SettingsTest, MusicOffSilencesTheMenuMusicWhereItIsAndOnBringsItBack) {
    g.scene.music->MainMusic_Play();
    g.tw.Run(1);
    // This pointer is used again after presses that add playbacks, so the record has to stay at
    // its address as the list grows.
    const auto* music = Last("Music/MainMusic");
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(audio.IsAudible(music->voice));
    const std::size_t before = audio.playbacks().size();
    Press("Menu/SettingsPage/Card/Music");
    EXPECT_FALSE(audio.IsAudible(music->voice));
    EXPECT_TRUE(audio.IsPlaying(music->voice)) << "muted, not stopped";
    EXPECT_EQ(Picture("Music"), settings.ButtonOff);
    // A restart of the music would add a second record here, even if it sounded the same to the
    // player.
    ASSERT_EQ(audio.playbacks().size(), before + 1) << "the click, and nothing restarted";
    EXPECT_EQ(audio.playbacks().back().clip->name(), "Sfx/Click");
    Press("Menu/SettingsPage/Card/Music");
    EXPECT_TRUE(audio.IsAudible(music->voice)) << "the same voice, heard where it has got to";
    EXPECT_EQ(Picture("Music"), settings.ButtonOn);
}

TEST_F(SettingsTest, SoundOffSilencesClicksEffectsAndPianoNotes) {
    Press("Menu/SettingsPage/Card/Sound");
    EXPECT_FALSE(SfxManager::isOn);
    EXPECT_EQ(Picture("Sound"), settings.ButtonOff);
    // A muted effect still leaves a playback record, so silence is tested through IsAudible and
    // not through a missing record.
    SfxManager::Get().PlaySoundNotes(60);
    SfxManager::Get().SFX_GoldUp();
    ASSERT_NE(Last("SoundNotes/60"), nullptr);
    EXPECT_FALSE(audio.IsAudible(Last("SoundNotes/60")->voice));
    EXPECT_FALSE(audio.IsAudible(Last("Sfx/GoldUp")->voice));
    Press("Menu/SettingsPage/Card/Sound");
    // The click was played while still muted, then the switch came on: it is heard.
    EXPECT_TRUE(audio.IsAudible(Last("Sfx/Click")->voice));
    EXPECT_EQ(Picture("Sound"), settings.ButtonOn);
}

TEST_F(SettingsTest, VibrationFlipsBeforeItsPulseSoOnlySwitchingOnIsFelt) {
    Press("Menu/SettingsPage/Card/Vibration");
    EXPECT_FALSE(haptics.IsEnabled());
    EXPECT_EQ(haptics.pulses(), 0) << "switched off first: the pulse is not felt";
    haptics.RigidImpact();  // what a tile tap asks for
    EXPECT_EQ(haptics.pulses(), 0);
    EXPECT_EQ(Picture("Vibration"), settings.ButtonOff);
    EXPECT_NE(Last("Sfx/Click"), nullptr);
    Press("Menu/SettingsPage/Card/Vibration");
    EXPECT_TRUE(haptics.IsEnabled());
    // One pulse in total: the press that switched off and the tile's impact added none, and this
    // press pulses after the flag is back on.
    EXPECT_EQ(haptics.pulses(), 1);
    EXPECT_EQ(Picture("Vibration"), settings.ButtonOn);
}

TEST(SettingsRelaunch, EverySwitchIsOnAgainInANewWorld) {
    {
        // The inner scope destroys this world before the next one is built, so the two never share
        // the singletons.
        MenuFixture first;
        for (const char* row : {"Music", "Sound", "Vibration"})
            first.Press(std::string("Menu/SettingsPage/Card/") + row);
        // isOn is static and could outlive the fixture. Without this check, the expectations below
        // would also pass if the presses had done nothing.
        ASSERT_FALSE(SfxManager::isOn);
        ASSERT_FALSE(first.settings.isOnMusic);
    }
    MenuFixture next;
    EXPECT_TRUE(SfxManager::isOn);
    EXPECT_TRUE(next.settings.isOnMusic);
    EXPECT_TRUE(next.settings.isVib);
    EXPECT_TRUE(next.haptics.IsEnabled());
    for (const char* row : {"Music", "Sound", "Vibration"})
        EXPECT_EQ(next.g.scene.root->Find(std::string("Menu/SettingsPage/Card/") + row + "/Switch")
                      ->GetComponent<platform::Image>()
                      ->sprite(),
                  next.settings.ButtonOn)
            << row;
    // Plays a real click, since a flag that reads as on would not show that the new world's sound
    // is unmuted.
    SfxManager::Get().SFX_Click();
    EXPECT_TRUE(next.audio.IsAudible(next.Last("Sfx/Click")->voice));
}

// Each outward link, pressed where the player finds it.
struct LinkCase {
    // Scene path of the button. A path starting with "PopupRate" makes PressLink show the rate
    // prompt first.
    const char* button;
    // The link as the game asks for it, before any desktop translation; the failure test looks for
    // this form in the log.
    std::string link;
};

class LinkTest : public ::testing::TestWithParam<LinkCase>, public MenuFixture {
protected:
    void PressLink() {
        if (std::string_view(GetParam().button).starts_with("PopupRate")) {
            g.scene.ratePrompt->Show();
            g.tw.Run(0.2);
        }
        Press(GetParam().button);
    }
};

TEST_P(LinkTest, OpensItsLink) {
    PressLink();
    // A desktop has no store app: a store link goes to the store's web page.
    const std::string onDesktop =
        platform::XdgLinkOpener::DesktopLink(GetParam().link, config::storeWebPage);
    // Comparing the whole list also catches a link that is opened twice by one press.
    EXPECT_EQ(links.opened, std::vector<std::string>{onDesktop});
    EXPECT_FALSE(g.scene.message->isShown());
    EXPECT_NE(Last("Sfx/Click"), nullptr);
}

TEST_P(LinkTest, ALinkThatFailsToOpenIsLoggedAndThePlayerTold) {
    // The opener and the log capture both have to be in place before the press, which does the
    // opening and the logging at once.
    auto& opener = UseOpener<testing::FailingLinkOpener>();
    testing::CapturedLog log;
    PressLink();
    EXPECT_EQ(opener.tries, 1);
    EXPECT_NE(log.Take().find("Cannot open " + GetParam().link), std::string::npos);
    EXPECT_TRUE(g.scene.message->isShown());
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, LinkTest,
    ::testing::Values(LinkCase{"Menu/SettingsPage/Card/Rate",
                               "market://details?id=com.keyrain.game"},
                      LinkCase{"Menu/SettingsPage/Card/Privacy", "https://keyrain.example/privacy"},
                      LinkCase{"PopupRate/Card/Rate", "market://details?id=com.keyrain.game"}));

// A build that leaves a link unset: which buttons the settings page has under its switches,
// top to bottom.
struct LinkSetCase {
    // Becomes the test's name suffix through the generator below, so it must be unique and made of
    // letters and digits.
    const char* name;
    // An empty string means the link is unset, while {} takes the defaults, which have to set both
    // links for the "Both" case to hold.
    testing::TestLinks links;
    std::vector<std::string> buttons;
};

// Holds nothing, because the menu is built in the test body from the case's links.
class LinkSetTest : public ::testing::TestWithParam<LinkSetCase> {};

TEST_P(LinkSetTest, OnlyTheLinksSetHaveButtonsAndTheCardClosesUpUnderThem) {
    testing::MenuFixture m(GetParam().links);
    const std::string card = "Menu/SettingsPage/Card";
    // The part carries its own leading slash, and "" gives the card itself. A missing object gives
    // an empty rectangle.
    auto rect = [&m, &card](const std::string& part) {
        const platform::GameObject* obj = m.g.scene.root->Find(card + part);
        return obj ? obj->GetComponent<platform::Image>()->WorldRect() : platform::Rect{};
    };
    std::vector<std::string> shown;
    for (const char* button : {"Timing", "Rate", "Privacy"})
        if (m.g.scene.root->Find(card + "/" + button)) shown.push_back(button);
    ASSERT_EQ(shown, GetParam().buttons);

    // One under the other below the switches, with no room for a button between two of them,
    // the last as far from the card's bottom edge as the title is from its top.
    const platform::Rect whole = rect(""), vibration = rect("/Vibration");
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const platform::Rect r = rect("/" + shown[i]);
        EXPECT_LT(r.yMax(), vibration.y) << shown[i];
        if (i == 0) continue;
        // Y grows upwards, so this is the previous button's bottom minus this one's top. With
        // buttons 60 high and 20 apart the gap is 20 and passes; a slot left empty between them
        // would make it 20 + 60 + 20 = 100, which is not below 60.
        const float gap = rect("/" + shown[i - 1]).y - r.yMax();
        EXPECT_GT(gap, 0) << shown[i];
        EXPECT_LT(gap, r.h) << shown[i];
    }
    const platform::GameObject* title = m.g.scene.root->Find(card + "/Title");
    const platform::Rect heading = title->GetComponent<platform::Label>()->WorldRect();
    // back() is valid because each case lists at least Timing and the lists were asserted equal
    // above.
    EXPECT_NEAR(rect("/" + shown.back()).y - whole.y, whole.yMax() - heading.yMax(), 0.01);

    // Each one opens its own link where it now sits.
    for (const std::string& button : shown) {
        // Timing opens a page of the game and not a link.
        if (button == "Timing") continue;
        m.links.opened.clear();
        m.Press(card + "/" + button);
        const std::string link = button == "Rate"
                                     ? "market://details?id=" + GetParam().links.storeId
                                     : GetParam().links.privacyUrl;
        EXPECT_EQ(m.links.opened, std::vector<std::string>{platform::XdgLinkOpener::DesktopLink(
                                      link, config::storeWebPage)})
            << button;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Builds, LinkSetTest,
    ::testing::Values(
        LinkSetCase{"Both", {}, {"Timing", "Rate", "Privacy"}},
        LinkSetCase{"StoreOnly", {"com.keyrain.game", ""}, {"Timing", "Rate"}},
        LinkSetCase{"PrivacyOnly", {"", "https://keyrain.example/privacy"}, {"Timing", "Privacy"}},
        LinkSetCase{"Neither", {"", ""}, {"Timing"}}),
    [](const ::testing::TestParamInfo<LinkSetCase>& c) { return c.param.name; });

TEST(RatePrompt, WithoutAStorePageItIsNeverOfferedAndItsScheduleRunsOn) {
    testing::MenuFixture m(testing::TestLinks{"", "https://keyrain.example/privacy"});
    DataManager& data = *m.g.scene.data;
    for (int back = 1; back <= 4; ++back) {
        // Each call is one return to the menu, and the 0.2 s after it gives a prompt that was due
        // time to appear.
        data.LoadDataBackMenu();
        m.g.tw.Run(0.2);
        EXPECT_FALSE(m.g.scene.ratePrompt->gameObject().activeSelf()) << back;
    }
    // Due on the first and the fourth return, as with a store page.
    EXPECT_EQ(data.Get_Rate_Show(), 4);
    EXPECT_EQ(data.Get_Rate_Count(), 0);
}

TEST_F(SettingsTest, ARefusedLinkNeverReachesTheOpener) {
    // Set before the press because the button reads the address when it is pressed. A refusal then
    // looks to the player like a failed opening, with the same log line and message, but the
    // recorder stays empty.
    GameManager::Get().urlPolicy = "javascript:alert(1)";
    testing::CapturedLog log;
    Press("Menu/SettingsPage/Card/Privacy");
    EXPECT_TRUE(links.opened.empty());
    EXPECT_NE(log.Take().find("Cannot open javascript:alert(1)"), std::string::npos);
    EXPECT_TRUE(g.scene.message->isShown());
}

}  // namespace
}  // namespace keyrain
