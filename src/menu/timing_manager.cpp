#include "menu/timing_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "audio/sfx_manager.h"
#include "data/data_manager.h"
#include "platform/app/window.h"
#include "platform/core/clock.h"
#include "platform/input/input.h"
#include "platform/render/image.h"
#include "platform/render/label.h"

namespace keyrain {

namespace {

// The pad and the flash are tinted pictures: lit is the pad's cyan and the flash's own
// bright face, idle the pad as drawn and the flash dimmed.
constexpr platform::Color kPadIdle = platform::Color::White();
constexpr platform::Color kPadLit = platform::Color::Hex(0x7FF4FF);
constexpr platform::Color kFlashIdle = platform::Color::Hex(0x4A4290);
constexpr platform::Color kFlashLit = platform::Color::White();
constexpr double kPadLight = 0.12;  // seconds the pad stays lit after a tap

// "+23 ms", "−5 ms", "0 ms".
std::string Ms(double ms) {
    const long rounded = std::lround(ms);
    // The sign follows the rounded number, so -0.4 gives "0 ms" without one. The absolute value
    // below keeps to_string from adding its own hyphen.
    std::string out = rounded > 0 ? "+" : rounded < 0 ? "\u2212" : "";
    return out + std::to_string(std::labs(rounded)) + " ms";
}

// Labels are optional: a page built without one simply skips that text.
void Show(platform::Label* label, std::string_view text) {
    if (label) label->SetText(text);
}

}  // namespace

// The time stays 0 when the touch can't be found, and Tap then takes the press as happening now.
void TimingPad::OnPointerDown(const platform::PointerEvent& e) {
    const auto& input = world().system<platform::Input>();
    double time = 0;
    if (e.pointerId == platform::kMousePointerId)
        time = input.mouseDownTime();
    else if (const platform::Touch* touch = input.FindTouch(e.pointerId))
        time = touch->time;
    if (TimingManager* page = TimingManager::TryGet()) page->Tap(time);
}

void TimingManager::Awake() {
    RegisterInstance();
    source_ = &gameObject().AddComponent<platform::AudioSource>();
    auto& audio = world().system<platform::AudioSystem>();
    tick_ = audio.Load("Sfx/Metronome");
    note_ = audio.Load("SoundNotes/72");
}

platform::AudioBackend& TimingManager::backend() const {
    return world().system<platform::AudioSystem>().backend();
}

bool TimingManager::isOpen() const {
    return card && card->activeInHierarchy();
}

void TimingManager::Open() {
    SfxManager::Get().SFX_Click();
    if (settingsCard) settingsCard->SetActive(false);
    if (card) card->SetActive(true);
    if (flash) flash->SetColor(kFlashIdle);
    Show(tapStatus, "Tap here or press space");
    // Where the device tells what its output adds (a browser), the player sees it before a test.
    const double output = backend().outputLatency();
    Show(tapReadout, output > 0
                         ? "Sound output: " + std::to_string(std::lround(output * 1000)) + " ms"
                         : std::string());
    resultShown_ = false;
    ShowStored();
}

// Both tests are stopped before the cards are swapped, so their queued sounds are called off and
// neither goes on running behind the settings.
void TimingManager::Close() {
    StopTapTest();
    StopAv();
    if (card) card->SetActive(false);
    if (settingsCard) settingsCard->SetActive(true);
}

void TimingManager::Start_Click() {
    if (tapRunning_) {
        StopTapTest();
        Show(tapStatus, "Stopped: tap to start again");
        return;
    }
    StopAv();  // one test at a time: the notes would cover the click
    resultShown_ = false;
    if (!tick_ || !source_) {
        Show(tapStatus, "The click sound is missing");
        return;
    }
    clicks_[0] = source_->PlayOneShot(tick_);
    // Every click is placed from the first, to the sample.
    for (int i = 1; i < LatencyMeter::kClicks; ++i)
        clicks_[static_cast<std::size_t>(i)] =
            source_->PlayOneShotAfter(tick_, clicks_[0], static_cast<float>(i * kClickPeriod));
    const double first = backend().SoundsAt(clicks_[0]);
    meter_.Start(first >= 0 ? first : Now(), kClickPeriod);
    tapRunning_ = true;
    shownClick_ = -2;
    shownTaps_ = -1;
    Show(tapReadout, "");
    Show(startCaption, "Stop");
    ShowTapStatus();
}

// Only takes back clicks that have not sounded yet. It leaves endedAt_ alone, so after a stop by
// hand the next tap may start a new test without the restart pause; FinishTapTest sets that time
// itself.
void TimingManager::StopTapTest() {
    if (tapRunning_ && source_)
        for (const platform::VoiceId v : clicks_)
            source_->StopIfPending(v);
    tapRunning_ = false;
    Show(startCaption, "Start");
}

void TimingManager::Reset_Click() {
    SfxManager::Get().SFX_Click();
    StopTapTest();
    const bool stored =
        Store(DataManager::Get().KEY_TAP_OFFSET, 0) && Store(DataManager::Get().KEY_AV_OFFSET, 0);
    Show(tapStatus, stored ? "Both back to 0 ms" : "Could not store the reset");
    Show(tapReadout, "");
    resultShown_ = false;
    ShowStored();
}

void TimingManager::AvPlay_Click() {
    if (avRunning_) {
        StopAv();
        return;
    }
    StopTapTest();
    if (!note_ || !source_) return;
    avRunning_ = true;
    avLast_ = {};
    // Times far in the past keep the ring's unused slots, and those left from an earlier session,
    // from lighting the flash. The cleared avLast_ makes ScheduleNotes begin a new chain.
    avTimes_.fill(-1e9);
    Show(avCaption, "Stop");
    ScheduleNotes();
}

void TimingManager::StopAv() {
    if (avRunning_ && source_) source_->StopIfPending(avLast_);
    avRunning_ = false;
    Show(avCaption, "Play");
    if (flash) flash->SetColor(kFlashIdle);
}

void TimingManager::AvShift_Click(std::int32_t ms) {
    SfxManager::Get().SFX_Click();
    // The result is not checked here: ShowStored reads the store back, so avMs_ and the label
    // follow the stored value even after a failed write.
    Store(DataManager::Get().KEY_AV_OFFSET, avMs_ + ms);
    ShowStored();
}

bool TimingManager::Store(const std::string& key, std::int32_t ms) {
    const std::int32_t clamped =
        std::clamp(ms, -DataManager::kMaxOffsetMs, DataManager::kMaxOffsetMs);
    // A failed write is told to the player by the data manager; the page says so too.
    return static_cast<bool>(
        DataManager::Get().Write(std::array{platform::SettingsWrite{key, clamped}}));
}

// Besides the labels this sets avMs_, which Update uses to shift the flash, so it must run after
// each change of the stored offset.
void TimingManager::ShowStored() {
    const DataManager& data = DataManager::Get();
    const std::int32_t tap = data.store().GetInt(data.KEY_TAP_OFFSET);
    // A stored 0 reads as not measured, which is why FinishTapTest never stores 0 as a result.
    Show(tapStored, tap == 0 ? std::string("Stored: not measured") : "Stored: " + Ms(tap));
    // Clamped as read, so a damaged store can neither overflow a step nor throw the flash off.
    avMs_ = std::clamp(data.store().GetInt(data.KEY_AV_OFFSET), -DataManager::kMaxOffsetMs,
                       DataManager::kMaxOffsetMs);
    std::string text = Ms(avMs_);
    if (avMs_ > 0) text += ", sound after picture";
    if (avMs_ < 0) text += ", sound before picture";
    Show(avValue, text);
}

void TimingManager::Tap(double eventTime) {
    const double now = Now();
    if (!tapRunning_) {
        // Taps that run on past the end would start another test over the result.
        if (!resultShown_ && now - endedAt_ >= kRestartPause) Start_Click();
        return;
    }
    // The event's age moved onto the sound's clock (the same clock on a device).
    const double at =
        eventTime > 0 ? now - std::max(0.0, platform::SteadySeconds() - eventTime) : now;
    lastTap_ = now;
    meter_.Tap(at);
}

bool TimingManager::OnKey(const platform::KeyEvent& key) {
    using Key = platform::Key;
    if (!isOpen() || key.key == Key::Escape || key.key == Key::Back) return false;
    // The focus keys move between the page's buttons and press them, as everywhere.
    for (Key focus : {Key::Tab, Key::Enter, Key::Up, Key::Down, Key::LeftShift, Key::RightShift})
        if (key.key == focus) return false;
    if (!key.down || key.repeat) return true;
    if (key.key == Key::Left || key.key == Key::Right)
        AvShift_Click(key.key == Key::Right ? kStepMs : -kStepMs);
    else
        Tap(key.time);
    return true;
}

// Called when the notes start and on each frame after that. It keeps the chain of notes going and
// records each note's time in the ring for the flash.
void TimingManager::ScheduleNotes() {
    const double now = Now();
    double last = avLast_ ? backend().SoundsAt(avLast_) : -1;
    if (last < 0) {  // the first, or a chain lost to a stolen voice: start again now
        avLast_ = source_->PlayOneShot(note_);
        last = backend().SoundsAt(avLast_);
        if (last < 0) last = now;
        avTimes_[avNext_++ % avTimes_.size()] = last;
    }
    // Always one note ahead, placed from the one before to the sample.
    if (last - now < kNotePeriod) {
        avLast_ = source_->PlayOneShotAfter(note_, avLast_, static_cast<float>(kNotePeriod));
        const double next = backend().SoundsAt(avLast_);
        // If the backend gives no time, the expected one is recorded. The index grows without end
        // and the remainder picks one of four slots, overwriting the oldest.
        avTimes_[avNext_++ % avTimes_.size()] = next >= 0 ? next : last + kNotePeriod;
    }
}

void TimingManager::ShowTapStatus() {
    const double now = Now();
    const int click = meter_.ClickAt(now);
    const LatencyReading r = meter_.Reading();
    // Runs each frame, so the labels are rewritten only when the click or the number of taps has
    // changed.
    if (click == shownClick_ && r.taps == shownTaps_) return;
    shownClick_ = click;
    shownTaps_ = r.taps;
    char text[64];
    if (click < LatencyMeter::kCountIn) {
        // With four clicks of count-in, click 1 shows 3 left. A click number below 0 counts as 0
        // and shows the full four.
        const int left = LatencyMeter::kCountIn - std::max(click, 0);
        std::snprintf(text, sizeof text, "Listen\u2026 %d", left);
    } else {
        std::snprintf(text, sizeof text, "Tap with the click: %d of %d", r.taps,
                      LatencyMeter::kMeasured - LatencyMeter::kWarmUp);
    }
    Show(tapStatus, text);
    // The readout stays empty until three taps have been kept.
    if (r.taps >= 3) {
        Show(tapReadout, "Offset " + Ms(r.offset * 1000) + "   spread \u00b1" +
                             std::to_string(std::lround(r.spread * 1000)) + " ms");
    }
}

void TimingManager::FinishTapTest() {
    const LatencyReading r = meter_.Reading();
    StopTapTest();
    endedAt_ = Now();
    resultShown_ = true;
    if (!r.enough) {
        char text[64];
        std::snprintf(text, sizeof text, "Only %d steady taps: try again", r.taps);
        Show(tapStatus, text);
        return;
    }
    std::int32_t ms = static_cast<std::int32_t>(std::lround(r.offset * 1000));
    if (ms == 0) ms = r.offset < 0 ? -1 : 1;  // 0 is kept for "not measured"
    if (!Store(DataManager::Get().KEY_TAP_OFFSET, ms)) {
        Show(tapStatus, "Measured " + Ms(ms) + ", not stored");
        ShowStored();
        return;
    }
    Show(tapStatus, "Measured and stored: " + Ms(ms));
    ShowStored();
}

void TimingManager::Update(float) {
    const double now = Now();
    if (pad) pad->SetColor(now - lastTap_ < kPadLight && lastTap_ >= 0 ? kPadLit : kPadIdle);
    if (tapRunning_) {
        if (meter_.Done(now))
            FinishTapTest();
        else
            ShowTapStatus();
    }
    if (avRunning_) {
        ScheduleNotes();
        const double shift = avMs_ / 1000.0;
        bool lit = false;
        // With avMs_ at 40, a note at 10.00 lights the flash from 10.04 up to 10.14. Every slot is
        // checked because the ring also holds notes still to come, and a late shift may belong to
        // an earlier note.
        for (const double t : avTimes_)
            lit = lit || (now >= t + shift && now < t + shift + kFlashSeconds);
        if (flash) flash->SetColor(lit ? kFlashLit : kFlashIdle);
    }
}

}  // namespace keyrain
