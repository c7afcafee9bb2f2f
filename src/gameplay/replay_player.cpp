#include "gameplay/replay_player.h"

#include <algorithm>

#include "gameplay/game_play_manager.h"
#include "gameplay/play_manager.h"
#include "gameplay/spawn_node.h"
#include "menu/theme_manager.h"
#include "platform/input/input.h"
#include "play_ui/scene_continues.h"
#include "play_ui/scene_end_game.h"

namespace keyrain {

namespace {
// Recorded fingers (touches, the mouse at -1, lane keys far below) as fingers of their own.
constexpr platform::FingerId kFingerBase = 1'000'000;
constexpr platform::FingerId kStartFinger = 999'999;
// Frame times the player sets, so an event's place within its frame is heard (never 0).
constexpr double kTimeBase = 1000;
}  // namespace

void ReplayPlayer::Awake() {
    input_ = &world().system<platform::Input>();
    ownKind_ = input_->deviceKind();
}

void ReplayPlayer::OnDestroy() {
    input_->SetDeviceKind(ownKind_);
    if (GamePlayManager* run = GamePlayManager::TryGet(); run && run->replaying == &replay)
        run->replaying = nullptr;
}

void ReplayPlayer::Arm() {
    SpawnNode& spawner = SpawnNode::Get();
    spawner.hasNextLayout = true;
    spawner.nextLayout = replay.seed;
    spawner.nextXPosOld = replay.xPosOld;
    spawner.Speed = replay.speed;
    GamePlayManager::Get().replaying = &replay;
    next_ = deferredCount_ = 0;
    checked_ = refused_ = startDown_ = started_ = false;
}

void ReplayPlayer::Update(float dt) {
    GamePlayManager& run = GamePlayManager::Get();
    const bool onField = run.gameObject().activeInHierarchy();
    // A run left before its end (home from the pause) ends the playback: the next run is the
    // player's own.
    if (started_ && !onField) {
        world().Destroy(gameObject());
        return;
    }
    if (refused_ || !onField || SceneEndGame::Get().gameObject().activeInHierarchy()) {
        input_->SetDeviceKind(ownKind_);
        return;
    }
    input_->SetDeviceKind(platform::DeviceKind::Android);
    if (ThemeManager* theme = run.Theming;
        theme && theme->ButtonStart && theme->ButtonStart->activeInHierarchy()) {
        PressStart(*theme->ButtonStart);
        return;
    }
    if (SceneContinues* offer = SceneContinues::TryGet();
        offer && offer->gameObject().activeInHierarchy()) {
        Answer();
        return;
    }
    PutBack(dt);
}

void ReplayPlayer::PressStart(platform::GameObject& button) {
    const platform::Vec2 at = input_->camera().WorldToScreen(button.transform().position().xy());
    if (startDown_) {
        input_->InjectTouchUp(kStartFinger, at);
        startDown_ = false;
        return;
    }
    if (!checked_) {
        checked_ = true;
        if (ChartHash(SpawnNode::Get().lstTiles) != replay.chartHash) {
            refused_ = true;
            if (onRefused) onRefused("the song's chart has changed since the replay was recorded");
            return;
        }
    }
    // The recorded run's own timing shift, whatever the player has set since.
    PlayManager::tapShift = replay.tapShift;
    input_->InjectTouchDown(kStartFinger, at);
    startDown_ = true;
    started_ = true;
}

void ReplayPlayer::Answer() {
    // The offer takes the recorded answer; a run that went other ways ends here.
    SceneContinues& offer = SceneContinues::Get();
    const bool granted =
        next_ < replay.events.size() && replay.events[next_].kind == ReplayEvent::Kind::Continue;
    if (next_ < replay.events.size() &&
        (granted || replay.events[next_].kind == ReplayEvent::Kind::Decline))
        ++next_;
    if (granted)
        offer.AdsDone_Reward();
    else
        offer.ButtonClose_Click();
}

bool ReplayPlayer::Inject(const ReplayEvent& e, double since) {
    if (std::find(busy_.begin(), busy_.begin() + static_cast<std::ptrdiff_t>(busyCount_),
                  e.finger) != busy_.begin() + static_cast<std::ptrdiff_t>(busyCount_))
        return false;
    if (busyCount_ < busy_.size()) busy_[busyCount_++] = e.finger;
    const platform::FingerId id = kFingerBase + e.finger;
    const double time = frameStart_ + since;
    if (e.kind == ReplayEvent::Kind::Down)
        input_->InjectTouchDown(id, input_->camera().WorldToScreen({e.x, e.y}), time);
    else
        input_->InjectTouchUp(id, {}, time);
    return true;
}

void ReplayPlayer::PutBack(float dt) {
    const SpawnNode& spawner = SpawnNode::Get();
    const bool moving = spawner.isRunNotes && !spawner.isPaused;
    // The next frame takes what is injected now before its column moves on from here.
    const double now = spawner.runClock;
    const double until = moving ? now + dt : now;
    // The next frame measures its events from this one's start: the app's clock when it keeps
    // one (a window), else times of the player's own.
    double start = input_->frameStart();
    if (ownFrameTimes_ || start <= 0) {
        ownFrameTimes_ = true;
        start = kTimeBase + world().time();
        input_->SetFrameTimes(start, start + dt);
    }
    frameStart_ = start;
    busyCount_ = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < deferredCount_; ++i)
        if (!Inject(replay.events[deferred_[i]], 0)) deferred_[kept++] = deferred_[i];
    deferredCount_ = kept;
    while (next_ < replay.events.size()) {
        const ReplayEvent& e = replay.events[next_];
        if (e.kind == ReplayEvent::Kind::Continue || e.kind == ReplayEvent::Kind::Decline) break;
        if (moving ? e.clock >= until : e.clock > until) break;
        const double since = std::clamp(e.clock - now, 0.0, double{dt});
        if (!Inject(e, since)) {
            if (deferredCount_ == deferred_.size()) break;  // the rest waits its turn
            deferred_[deferredCount_++] = next_;
        }
        ++next_;
    }
}

}  // namespace keyrain
